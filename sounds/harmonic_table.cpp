#include "harmonic_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nadavex::sounds {

double interpolationGain(int harmonic, int length) {
  const double x = std::numbers::pi * harmonic / length;
  if (x == 0.0) return 1.0;
  const double sinc = std::sin(x) / x;
  return sinc * sinc;
}

std::vector<double> harmonicPeriod(std::span<const double> amplitudes, int length) {
  std::vector<double> period(static_cast<std::size_t>(std::max(length, 0)), 0.0);
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    const int h = static_cast<int>(i) + 1;
    const double a = amplitudes[i] / interpolationGain(h, length);
    if (a == 0.0) continue;
    for (int n = 0; n < length; ++n) {
      // h * n mod N keeps the argument exact and small; sample 0 is exactly 0.
      const int k = (h * n) % length;
      period[static_cast<std::size_t>(n)] += a * std::sin(2.0 * std::numbers::pi * k / length);
    }
  }
  return period;
}

double harmonicRms(std::span<const double> amplitudes) {
  double sum = 0.0;
  for (double a : amplitudes) sum += a * a;
  return std::sqrt(sum / 2.0);
}

double peakOf(std::span<const double> samples) {
  double peak = 0.0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

Table quantise(std::span<const double> samples, double scale) {
  Table table(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = std::clamp(std::round(samples[i] * scale), -32768.0, 32767.0);
    table[i] = static_cast<std::int16_t>(v);
  }
  return table;
}

double dbToAmplitude(double db) {
  return std::pow(10.0, db / 20.0);
}

}  // namespace nadavex::sounds
