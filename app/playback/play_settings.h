#pragma once

#include <cstdint>
#include <string>

namespace nadavex {

// What a play request takes from the tuning state at the moment it is made:
// the instrument number (1 veena, 4 flute), the drone weight for notes (0, 4
// or 8), the sruthi's drone recording and the instrument's wave-table file.
struct PlaySettings {
  int32_t instrument = 1;
  int32_t droneVol = 0;
  std::string droneFile;
  std::string tableFile;
};

}  // namespace nadavex
