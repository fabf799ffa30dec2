// Figures every data file shares: the output rate, the table length and the
// level limits that keep the renderer's unsaturated mix inside 16 bits.
#pragma once

#include <cstdint>

#include "gamasynth.h"

namespace nadavex::sounds {

inline constexpr std::int32_t kSampleRate = GAMASYNTH_SAMPLE_RATE;
inline constexpr double kNyquistHz = kSampleRate / 2.0;

// Harmonics stop at this frequency at the top of each pitch range, leaving
// room below Nyquist for the renderer's interpolation images to fall away.
inline constexpr double kHighestHarmonicHz = 5000.0;

// Samples per table in every set: the longest the format allows, which
// keeps linear-interpolation images lowest.
inline constexpr int kTableLength = GAMASYNTH_TABLE_LEN;

// Sets a wave-table file holds for the veena (1) and flute (4).
inline constexpr int kTableSets = GAMASYNTH_SETS;

// The mix is a weighted mean of note and drone samples, so it stays within
// the larger of their peaks; keeping both below this leaves headroom.
inline constexpr double kPeakLimit = 30000.0;

// A drone is one 4.0 s tambura cycle, looped by the renderer.
inline constexpr int kDroneCycleSamples = 4 * kSampleRate;

}  // namespace nadavex::sounds
