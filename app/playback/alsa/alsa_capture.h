#pragma once

#include <alsa/asoundlib.h>

#include <string>
#include <vector>

#include "playback/capture_device.h"
#include "playback/first_sample_stamp.h"

namespace nadavex::alsa {

// The microphone through ALSA: 16-bit mono at the rate asked for, ALSA's
// plug layer converting what the device gives. Read without blocking, with a
// short wait, so a stop is seen within 0.1 s. Each wake-up takes all the
// device has; reads of fewer samples are served from those until they are
// used up.
class AlsaCapture : public CaptureDevice {
 public:
  explicit AlsaCapture(std::string deviceName = DeviceNameFromEnvironment());
  AlsaCapture(const AlsaCapture&) = delete;
  AlsaCapture& operator=(const AlsaCapture&) = delete;
  ~AlsaCapture() override;

  // $NADAVEX_ALSA_CAPTURE_DEVICE when set and not empty, otherwise "default".
  static std::string DeviceNameFromEnvironment();

  void UseDevice(const std::string& name) override { deviceName_ = name; }
  std::string Open(unsigned rate) override;
  CaptureRead Read(std::int16_t* out, std::size_t frames) override;
  void Close() override;
  std::optional<double> FirstSampleTakenAt() const override { return taken_.Get(); }

 private:
  // Waits for the device and takes all it has into held_.
  CaptureRead fetch();
  CaptureRead recoverFrom(int err);
  CaptureRead lost(int err) const;

  std::string deviceName_;
  snd_pcm_t* pcm_ = nullptr;
  unsigned rate_ = 0;
  std::size_t read_ = 0;            // samples read from the device since the open
  std::vector<std::int16_t> held_;  // the device's buffer's worth
  std::size_t heldEnd_ = 0;         // samples in held_ from the last read
  std::size_t handedOut_ = 0;       // of those, to the caller
  FirstSampleStamp taken_;
};

}  // namespace nadavex::alsa
