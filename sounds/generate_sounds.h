// Writes every data file the program reads into one folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data_files.h"

namespace nadavex::sounds {

// A drone recording and the Sa frequency it sounds.
struct SruthiDrone {
  const char* name;
  double saHz;
};

// One drone per sruthi, C to G kattai.
inline constexpr std::array<SruthiDrone, 5> kDroneFiles = {{
    {data_files::kDrones[0], 130.8},
    {data_files::kDrones[1], 146.8},
    {data_files::kDrones[2], 164.8},
    {data_files::kDrones[3], 174.6},
    {data_files::kDrones[4], 196.0},
}};
// Fixed seed of the drones' phases and variation; drone i uses kDroneSeed + i.
inline constexpr std::uint64_t kDroneSeed = 0x4E414441564558ULL;
inline constexpr const char* kSilenceFile = data_files::kSilence;
inline constexpr const char* kVeenaTableFile = data_files::kVeenaTables;
inline constexpr const char* kFluteTableFile = data_files::kFluteTables;

// Writes the two wave-table files, the five drones and the silent drone into
// `folder` (which must exist). The same program always writes the same bytes.
bool GenerateSoundFiles(const std::string& folder, std::string* error);

}  // namespace nadavex::sounds
