#pragma once

#include "playback/audio_device_catalogue.h"

namespace nadavex::alsa {

// ALSA's PCM devices by their name hints (what `arecord -L` and `aplay -L`
// list), "default" first; the environment's NADAVEX_ALSA_CAPTURE_DEVICE and
// NADAVEX_ALSA_DEVICE override the choice.
class AlsaDeviceCatalogue : public AudioDeviceCatalogue {
 public:
  std::vector<AudioDeviceEntry> CaptureDevices() const override;
  std::vector<AudioDeviceEntry> PlaybackDevices() const override;
  std::optional<DeviceOverride> CaptureOverride() const override;
  std::optional<DeviceOverride> PlaybackOverride() const override;
};

}  // namespace nadavex::alsa
