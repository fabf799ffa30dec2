#pragma once

#include <array>
#include <cstdint>

namespace nadavex {

// The rest before every note, centiseconds.
inline constexpr int32_t kLeadInCs = 15;
// The table set of every note that is not played on the veena.
inline constexpr int32_t kOtherInstrumentSet = 3;

// Highest pitch in Hz (inclusive) of the veena's table sets 0 to 3; set 4
// takes every note above the last.
inline constexpr std::array<float, 4> kVeenaSetTopsHz = {200.0f, 240.0f, 320.0f, 400.0f};
// The veena's sets a note can play: one per top and the one above them.
inline constexpr int kVeenaSetsPlayed = static_cast<int>(kVeenaSetTopsHz.size()) + 1;

// The veena's table set for a note of `freq` Hz: the first set whose top in
// kVeenaSetTopsHz is not below it (0 up to 200 Hz, zero and negative
// included, 1 to 240, 2 to 320, 3 to 400), 4 above.
constexpr int16_t VeenaTableSet(float freq) {
  int16_t set = 0;
  for (float top : kVeenaSetTopsHz) {
    if (freq <= top) return set;
    ++set;
  }
  return set;
}

}  // namespace nadavex
