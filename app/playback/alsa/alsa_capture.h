#pragma once

#include <alsa/asoundlib.h>

#include <string>

#include "playback/capture_device.h"
#include "playback/first_sample_stamp.h"

namespace nadavex::alsa {

// The microphone through ALSA: 16-bit mono at the rate asked for, ALSA's
// plug layer converting what the device gives. Read without blocking, with a
// short wait, so a stop is seen within 0.1 s.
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
  CaptureRead recoverFrom(int err);
  CaptureRead lost(int err) const;

  std::string deviceName_;
  snd_pcm_t* pcm_ = nullptr;
  unsigned rate_ = 0;
  std::size_t read_ = 0;  // samples read since the open
  FirstSampleStamp taken_;
};

}  // namespace nadavex::alsa
