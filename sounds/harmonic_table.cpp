#include "harmonic_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace nadavex::sounds {

double interpolationGain(int harmonic, int length) {
  const double x = std::numbers::pi * harmonic / length;
  if (x == 0.0) return 1.0;
  const double sinc = std::sin(x) / x;
  return sinc * sinc;
}

std::vector<double> harmonicPeriod(std::span<const double> amplitudes, int length,
                                   std::span<const int> signs) {
  std::vector<double> period(static_cast<std::size_t>(std::max(length, 0)), 0.0);
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    const int h = static_cast<int>(i) + 1;
    const double sign = i < signs.size() && signs[i] < 0 ? -1.0 : 1.0;
    const double a = sign * amplitudes[i] / interpolationGain(h, length);
    if (a == 0.0) continue;
    for (int n = 0; n < length; ++n) {
      // h * n mod N keeps the argument exact and small; sample 0 is exactly 0.
      const int k = (h * n) % length;
      period[static_cast<std::size_t>(n)] += a * std::sin(2.0 * std::numbers::pi * k / length);
    }
  }
  return period;
}

std::vector<int> gentleStartSigns(const std::vector<std::vector<double>>& amplitudesPerTable,
                                  int length, int firstIndex, int lastIndex) {
  std::size_t harmonics = 0;
  for (const auto& a : amplitudesPerTable) harmonics = std::max(harmonics, a.size());
  std::vector<int> signs(harmonics, 1);
  struct Shape {
    double peak = 0.0, start = 0.0;
  };
  auto shape = [&] {
    Shape s;
    for (std::size_t t = 0; t < amplitudesPerTable.size(); ++t) {
      const std::vector<double> period = harmonicPeriod(amplitudesPerTable[t], length, signs);
      s.peak = std::max(s.peak, peakOf(period));
      if (t == 0) {
        for (int n = std::max(firstIndex, 0); n <= lastIndex && n < length; ++n) {
          s.start = std::max(s.start, std::abs(period[static_cast<std::size_t>(n)]));
        }
      }
    }
    return s;
  };
  constexpr double kStartWeight = 6.0;
  auto cost = [&] {
    const Shape s = shape();
    return s.peak + kStartWeight * s.start;
  };
  constexpr std::size_t kTryEveryChoiceUpTo = 15;
  if (harmonics >= 2 && harmonics <= kTryEveryChoiceUpTo) {
    // h1 keeps +1; of every pattern of the others, the lowest peak (the
    // most loudness the tables can have) whose start stays 26 dB under it,
    // or failing any, the lowest cost. The first one found wins a tie.
    constexpr double kQuietStart = 0.05;
    std::vector<int> best = signs, bestQuiet;
    double bestCost = cost(), bestQuietPeak = 0.0;
    for (std::uint32_t pattern = 0; pattern < (1u << (harmonics - 1)); ++pattern) {
      for (std::size_t i = 1; i < harmonics; ++i) signs[i] = (pattern >> (i - 1)) & 1u ? -1 : 1;
      const Shape s = shape();
      const double c = s.peak + kStartWeight * s.start;
      if (c < bestCost - 1e-9 * bestCost) bestCost = c, best = signs;
      if (s.start <= kQuietStart * s.peak && (bestQuiet.empty() || s.peak < bestQuietPeak)) {
        bestQuietPeak = s.peak;
        bestQuiet = signs;
      }
    }
    return bestQuiet.empty() ? best : bestQuiet;
  }
  double best = cost();
  for (int pass = 0; pass < 100; ++pass) {
    bool improved = false;
    for (std::size_t i = 1; i < harmonics; ++i) {
      signs[i] = -signs[i];
      const double c = cost();
      if (c < best - 1e-9 * best) {
        best = c;
        improved = true;
      } else {
        signs[i] = -signs[i];
      }
    }
    if (!improved) break;
  }
  return signs;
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
