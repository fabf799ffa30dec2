#pragma once

#include <cstddef>
#include <cstdint>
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
};

}  // namespace nadavex
