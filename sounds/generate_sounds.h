// Writes every data file the program reads into one folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data_files.h"
#include "music/sruthis.h"

namespace nadavex::sounds {

// A drone recording and the Sa frequency it sounds.
struct SruthiDrone {
  const char* name;
  double saHz;
};

// One drone per sruthi, C to G kattai, at the Sa the program plays.
inline constexpr std::array<SruthiDrone, music::kSruthis.size()> kDroneFiles = [] {
  std::array<SruthiDrone, music::kSruthis.size()> drones{};
  for (std::size_t i = 0; i < drones.size(); ++i) {
    drones[i] = {music::kSruthis[i].droneFile, music::kSruthis[i].saHz};
  }
  return drones;
}();
// Fixed seed of the drones' phases and variation; drone i uses kDroneSeed + i.
inline constexpr std::uint64_t kDroneSeed = 0x4E414441564558ULL;
inline constexpr const char* kSilenceFile = data_files::kSilence;
inline constexpr const char* kVeenaTableFile = data_files::kVeenaTables;
inline constexpr const char* kFluteTableFile = data_files::kFluteTables;

// Writes the two wave-table files, the five drones and the silent drone into
// `folder` (which must exist). The same program always writes the same bytes.
bool GenerateSoundFiles(const std::string& folder, std::string* error);

}  // namespace nadavex::sounds
