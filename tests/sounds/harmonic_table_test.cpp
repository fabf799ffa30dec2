// Choosing the harmonics' phases of a table set: a first read that lands
// near silence, and as little peak as that allows.
#include "sounds/harmonic_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nadavex::sounds {
namespace {

constexpr int kLength = 80;

double LargestOf(const std::vector<double>& period, int first, int last) {
  double m = 0.0;
  for (int n = first; n <= last; ++n)
    m = std::max(m, std::abs(period[static_cast<std::size_t>(n)]));
  return m;
}

TEST(HarmonicPeriod, PhasesZeroAndPiAreTheSignsPlusAndMinus) {
  const std::vector<double> amplitudes = {1.0, 0.5, 0.25};
  const std::vector<int> signs = {1, -1, 1};
  const std::vector<double> phases = {0.0, std::numbers::pi, 0.0};
  const std::vector<double> bySign = HarmonicPeriod(amplitudes, kLength, signs);
  const std::vector<double> byPhase = HarmonicPeriodPhased(amplitudes, kLength, phases);
  for (std::size_t n = 0; n < bySign.size(); ++n) EXPECT_NEAR(byPhase[n], bySign[n], 1e-12) << n;
}

// A bright five-harmonic pluck and its decay, read first at indices 2-6
// (400-800 Hz): the chosen phases keep those samples 28 dB under the peak,
// with a lower peak than the best signs give.
TEST(QuietStartPhases, QuietFirstReadWithLessPeakThanSigns) {
  std::vector<std::vector<double>> stages;
  for (double fall : {0.0, 3.0, 14.0}) {
    stages.emplace_back();
    for (int h = 1; h <= 5; ++h) {
      stages.back().push_back(std::pow(10.0, (-(h - 1) * 1.5 - fall * h / 3.0) / 20.0));
    }
  }
  const std::vector<double> phases = QuietStartPhases(stages, kLength, 2, 6);
  double peak = 0.0;
  for (const auto& stage : stages) {
    const std::vector<double> p = HarmonicPeriodPhased(stage, kLength, phases);
    peak = std::max(peak, LargestOf(p, 0, kLength - 1));
  }
  const std::vector<double> first = HarmonicPeriodPhased(stages[0], kLength, phases);
  EXPECT_LE(LargestOf(first, 2, 6), 0.04 * peak * 1.001);

  const std::vector<int> signs = GentleStartSigns(stages, kLength, 2, 6);
  double signPeak = 0.0;
  for (const auto& stage : stages) {
    signPeak = std::max(signPeak, LargestOf(HarmonicPeriod(stage, kLength, signs), 0, kLength - 1));
  }
  EXPECT_LT(peak, signPeak);
  EXPECT_EQ(QuietStartPhases(stages, kLength, 2, 6), phases) << "not deterministic";
}

}  // namespace
}  // namespace nadavex::sounds
