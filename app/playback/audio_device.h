#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "playback/wave_records.h"

namespace nadavex {

// Called by a device, from any thread, right after it has set a buffer's done
// flag, so that a host blocked in its event pump wakes up and looks at it.
using WakeCallback = std::function<void()>;

// The default waveform output, shaped like a one-shot wave-out device: one
// buffer is queued at a time and reports its end through the done flag of its
// header. Results are the codes of device_codes.h. Implementations take their
// WakeCallback at construction.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // 0 when the device accepts `format`; opens nothing.
  virtual uint32_t QueryFormat(const PcmFormat& format) = 0;
  // Why the last QueryFormat refused its format, in one line that names the
  // device, for the terminal; empty when it took the format or cannot say.
  virtual std::string QueryRefusal() const { return {}; }
  // Opens the device for `format`: 0, kDeviceAllocated when another program
  // holds it, another code on any other failure.
  virtual uint32_t Open(const PcmFormat& format) = 0;
  // Readies `header` for Write. 0 on success.
  virtual uint32_t PrepareHeader(BufferHeader& header) = 0;
  // Starts playing the prepared buffer at once. On 0 the device reads the
  // buffer until it has played its last byte or is reset, then sets
  // kHeaderDone in *header.flags and calls its WakeCallback.
  virtual uint32_t Write(BufferHeader& header) = 0;
  // Stops output at once and marks a queued buffer done. When it returns the
  // device no longer reads the buffer.
  virtual void Reset() = 0;
  // Closes the device; harmless when it is not open.
  virtual void Close() = 0;
  // True when the buffer written last ended early on a device failure
  // rather than at its end or a reset; kept after Close until the next Open.
  virtual bool LastPlayFailed() const { return false; }
};

}  // namespace nadavex
