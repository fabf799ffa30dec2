#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nadavex {

// A device of the sound system: its name (what opens it) and the words the
// sound system describes it with (may be empty).
struct AudioDeviceEntry {
  std::string name;
  std::string description;
  bool operator==(const AudioDeviceEntry&) const = default;
};

// A device fixed from outside the window (an environment variable).
struct DeviceOverride {
  std::string device;
  std::string source;  // what fixed it, for the window to say
};

// The microphones and outputs the learner can choose from, "default" first
// in each list, and the device the environment names for each, which wins
// over any choice.
class AudioDeviceCatalogue {
 public:
  virtual ~AudioDeviceCatalogue() = default;
  virtual std::vector<AudioDeviceEntry> CaptureDevices() const = 0;
  virtual std::vector<AudioDeviceEntry> PlaybackDevices() const = 0;
  virtual std::optional<DeviceOverride> CaptureOverride() const = 0;
  virtual std::optional<DeviceOverride> PlaybackOverride() const = 0;
};

}  // namespace nadavex
