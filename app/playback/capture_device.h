#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nadavex {

enum class CaptureStatus {
  kSamples,    // `frames` samples were read (0 when none came in time)
  kRecovered,  // an overrun was recovered; samples were lost
  kLost,       // the device is gone; `error` says so and why, in a sentence
};

struct CaptureRead {
  CaptureStatus status = CaptureStatus::kSamples;
  std::size_t frames = 0;
  std::string error;
};

// A microphone giving 16-bit mono samples. Read() waits a short while at
// most, so the caller can notice a stop between reads.
class CaptureDevice {
 public:
  virtual ~CaptureDevice() = default;
  // The device the next Open uses, by its name in the sound system.
  virtual void UseDevice(const std::string& name) = 0;
  // "" when open, otherwise the line the window shows, naming the device.
  virtual std::string Open(unsigned rate) = 0;
  virtual CaptureRead Read(std::int16_t* out, std::size_t frames) = 0;
  virtual void Close() = 0;
  // When the first sample read since Open was taken from the air, in
  // seconds on the steady clock (SteadySeconds, as an output stamps the
  // moment it is heard): a sample is read a while after it was taken, as
  // long as the device held it. None before the first read, or from a
  // device that cannot tell.
  virtual std::optional<double> FirstSampleTakenAt() const { return std::nullopt; }
};

}  // namespace nadavex
