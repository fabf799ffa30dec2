// The veena's pitch ranges: which table set a note of a given pitch plays
// (the program's rule, in note_rules.h) and the pitch each set's timbre is
// designed at.
#pragma once

#include <array>
#include <cmath>

#include "playback/note_rules/note_rules.h"

namespace nadavex::sounds {

inline constexpr int kVeenaSetsUsed = kVeenaSetsPlayed;

// Lowest and highest pitch each set is expected to serve: set 0 from the
// lowest sruthi's Sa, set 4 up to about 800 Hz where the tuned note roams.
inline constexpr std::array<double, kVeenaSetsUsed> kVeenaSetLowHz = {130.0, 200.0, 240.0, 320.0,
                                                                      400.0};
inline constexpr std::array<double, kVeenaSetsUsed> kVeenaSetHighHz = {200.0, 240.0, 320.0, 400.0,
                                                                       800.0};

// The last set plays every pitch above 400 Hz; up to this one none of its
// harmonics may lie above Nyquist (they would fold back into the band).
inline constexpr double kVeenaAliasFreeUpToHz = 1100.0;

// The pitch each set's timbre is designed at: 200 Hz times 2^(set / 6), a
// sixth of an octave apart from 200 to 317 Hz. The levels follow the
// partials' frequencies in Hz at the design pitch, and adjacent sets are
// matched in brightness stage by stage, so the timbre barely changes where
// a note crosses a set's top.
inline double VeenaDesignHz(int set) {
  return 200.0 * std::exp2(set / 6.0);
}

}  // namespace nadavex::sounds
