/*
 * Finds the peak of floating-point samples, scales them into a 16-bit table, and turns decibels
 * into an amplitude factor.
 */
#include "sound/sample_levels.h"

#include <algorithm>
#include <cmath>

namespace nadavex::sounds {

double PeakOf(std::span<const double> samples) {
  double peak = 0.0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

Table Quantise(std::span<const double> samples, double scale) {
  Table table(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Rounded, then held within 16 bits, so 40000 becomes 32767 instead of overflowing the cast.
    const double v = std::clamp(std::round(samples[i] * scale), -32768.0, 32767.0);
    table[i] = static_cast<std::int16_t>(v);
  }
  return table;
}

double DbToAmplitude(double db) {
  return std::pow(10.0, db / 20.0);
}

}  // namespace nadavex::sounds
