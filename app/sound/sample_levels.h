#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nadavex::sounds {

// One period of a waveform, or any run of 16-bit samples.
using Table = std::vector<std::int16_t>;

// The largest magnitude among `samples`.
double PeakOf(std::span<const double> samples);

// Rounds scale * samples to 16 bits (to nearest, clamped to the range).
Table Quantise(std::span<const double> samples, double scale);

double DbToAmplitude(double db);

}  // namespace nadavex::sounds
