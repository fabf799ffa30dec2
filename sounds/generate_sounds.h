// Writes every data file the program reads into one folder.
#ifndef NADAVEX_SOUNDS_GENERATE_SOUNDS_H
#define NADAVEX_SOUNDS_GENERATE_SOUNDS_H

#include <array>
#include <cstdint>
#include <string>

namespace nadavex::sounds {

struct DroneFileSpec {
  const char* name;
  double saHz;
};

// One drone per sruthi, C to G kattai.
inline constexpr std::array<DroneFileSpec, 5> kDroneFiles = {{
    {"sr1e2.wav", 130.8},
    {"sr2e.wav", 146.8},
    {"sr3e.wav", 164.8},
    {"sr4e.wav", 174.6},
    {"sr5.wav", 196.0},
}};
// Fixed seed of the drones' phases and variation; drone i uses kDroneSeed + i.
inline constexpr std::uint64_t kDroneSeed = 0x4E414441564558ULL;
inline constexpr const char* kSilenceFile = "sil.wav";
inline constexpr const char* kVeenaTableFile = "vnm16a.tbn";
inline constexpr const char* kFluteTableFile = "flm16b.tbn";

// Writes vnm16a.tbn, flm16b.tbn, the five drones and sil.wav into `folder`
// (which must exist). The same program always writes the same bytes.
bool generateSoundFiles(const std::string& folder, std::string* error);

}  // namespace nadavex::sounds

#endif
