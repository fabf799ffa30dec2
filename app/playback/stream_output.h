#pragma once

#include <cstddef>
#include <cstdint>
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
};

}  // namespace nadavex
