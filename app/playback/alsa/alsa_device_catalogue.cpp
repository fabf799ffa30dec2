/*
 * Lists the PCMs that ALSA names for recording or playback, and reports the environment variable
 * that overrides the choice, if one is set. Both lists come from one walk over the name hints and
 * start with "default", even when ALSA lists nothing.
 */
#include "playback/alsa/alsa_device_catalogue.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nadavex::alsa {

namespace {

constexpr const char* kCaptureVariable = "NADAVEX_ALSA_CAPTURE_DEVICE";
constexpr const char* kPlaybackVariable = "NADAVEX_ALSA_DEVICE";

// A hint's field as a string ("" when absent); the hint's copy is freed.
std::string HintField(const void* hint, const char* field) {
  char* value = snd_device_name_get_hint(hint, field);
  if (value == nullptr) return {};
  std::string text = value;
  std::free(value);
  return text;
}

// The PCMs that work in `direction` ("Input" or "Output"): a hint without a
// direction works in both.
std::vector<AudioDeviceEntry> ListPcms(const char* direction) {
  std::vector<AudioDeviceEntry> devices;
  void** hints = nullptr;
  // Card -1 asks for the hints of all cards.
  if (snd_device_name_hint(-1, "pcm", &hints) >= 0 && hints != nullptr) {
    for (void** h = hints; *h != nullptr; ++h) {
      const std::string name = HintField(*h, "NAME");
      const std::string ioid = HintField(*h, "IOID");
      if (name.empty() || (!ioid.empty() && ioid != direction)) continue;
      std::string description = HintField(*h, "DESC");
      // ALSA descriptions can span several lines; here each becomes one.
      std::replace(description.begin(), description.end(), '\n', ' ');
      devices.push_back({name, description});
    }
    snd_device_name_free_hint(hints);
  }
  const auto named = std::find_if(devices.begin(), devices.end(),
                                  [](const AudioDeviceEntry& d) { return d.name == "default"; });
  if (named == devices.end()) {
    devices.insert(devices.begin(), {"default", ""});
  } else {
    // Moves "default" to the front and keeps the order of the rest: a, b, default becomes default,
    // a, b.
    std::rotate(devices.begin(), named, named + 1);
  }
  return devices;
}

std::optional<DeviceOverride> FromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to nothing counts as not set, so it does not override the choice with an empty
  // name.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return DeviceOverride{value, variable};
}

}  // namespace

std::vector<AudioDeviceEntry> AlsaDeviceCatalogue::CaptureDevices() const {
  return ListPcms("Input");
}

std::vector<AudioDeviceEntry> AlsaDeviceCatalogue::PlaybackDevices() const {
  return ListPcms("Output");
}

std::optional<DeviceOverride> AlsaDeviceCatalogue::CaptureOverride() const {
  return FromEnvironment(kCaptureVariable);
}

std::optional<DeviceOverride> AlsaDeviceCatalogue::PlaybackOverride() const {
  return FromEnvironment(kPlaybackVariable);
}

}  // namespace nadavex::alsa
