#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nadavex {

// A continuous 16-bit mono output: written as it plays, for as long as it
// runs.
class StreamOutput {
 public:
  virtual ~StreamOutput() = default;
  // The device the next Open uses, by its name in the sound system.
  virtual void UseDevice(const std::string& name) = 0;
  // "" when open, otherwise the line the window shows, naming the device.
  virtual std::string Open(unsigned rate) = 0;
  // Blocks until the samples are queued; false when the device is gone.
  virtual bool Write(const std::int16_t* samples, std::size_t count) = 0;
  // After a failed Write: a sentence naming the device and why it was lost.
  virtual std::string LostMessage() const = 0;
  virtual void Close() = 0;
  // When the first sample written since Open was heard, or is to be, in
  // seconds on the steady clock (SteadySeconds, as a microphone stamps its
  // samples): the moment the output began to play, plus its own delay
  // before the sound leaves it. None until it has begun to play, or from a
  // device that cannot tell.
  virtual std::optional<double> FirstSampleHeardAt() const { return std::nullopt; }
};

}  // namespace nadavex
