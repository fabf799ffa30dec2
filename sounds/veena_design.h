// The veena's wave tables: a plucked string whose upper partials bloom and
// then die faster than the fundamental, in six stages per pitch range.
#pragma once

#include <vector>

#include "sounds/tbn_file.h"

namespace nadavex::sounds {

inline constexpr int kVeenaStages = 6;

// Played-sound levels of one set in dB relative to h1 at the pluck:
// [stage][harmonic - 1], stages 0-4 (stage 5 is silence).
using StageLevels = std::vector<std::vector<double>>;

// Harmonics a set keeps so that the top of its range stays below 5000 Hz.
int VeenaHarmonicCount(int set);

// The spectrum of set 0-4 at its design pitch.
StageLevels VeenaStageLevels(int set);
// The same before the highest set's brightness is matched to the set below.
StageLevels VeenaStageLevels(int set, int harmonics);

// All 11 sets (5-10 repeat set 4, so every set the format allows is
// valid), 6 stages of 80 samples, stage 0 at the same RMS in every set.
WaveTableFile MakeVeenaTables();

}  // namespace nadavex::sounds
