// The measuring tools themselves, on signals whose answers are known.
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sound/deterministic_random.h"
#include "sound/sound_constants.h"

namespace nadavex::testing {

using sounds::DeterministicRandom;
using sounds::kSampleRate;

namespace {

// Builds signals with known pitch, level and harmonic content, then checks that each measuring
// function returns the known figure. One helper makes the decaying tones for the pitch and residue
// tests, and the level and amplitude tests build their own samples. Tolerances range from exact
// equality to 15 Hz, depending on how closely the measure can reach the answer.
constexpr double kRate = kSampleRate;

// Harmonic h has amplitude 1/h and starts h radians into its cycle. All share a straight-line fall
// from 1 towards 0.5, a shape HarmonicResidue's linearly changing amplitudes can match exactly.
std::vector<double> HarmonicTone(double hz, std::size_t n, int harmonics) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (int h = 1; h <= harmonics; ++h) {
      const double envelope = 1.0 - 0.5 * static_cast<double>(i) / static_cast<double>(n);
      x[i] += envelope / h *
              std::sin(2 * std::numbers::pi * h * hz * static_cast<double>(i) / kRate + h);
    }
  }
  return x;
}

TEST(StrongestPartial, FindsADecayingHarmonicToneFarBelowABin) {
  for (double hz : {130.0, 247.2, 799.9, 1570.0}) {
    const std::vector<double> x = HarmonicTone(hz, 16000, 4);
    EXPECT_NEAR(StrongestPartialHz(x, kRate, hz * 0.95, hz * 1.05) / hz, 1.0, 1e-6) << hz;
  }
}

TEST(HarmonicResidue, IsNilForAHarmonicToneAndMeasuresAddedNoise) {
  const double hz = 180.0;
  std::vector<double> x = HarmonicTone(hz, 1320, 20);
  auto cycles = [&](std::size_t n) { return hz * static_cast<double>(n) / kRate; };
  EXPECT_LT(HarmonicResidue(x, kRate, hz, cycles), 1e-20);

  // Noise 30 dB under the tone: the fit leaves (almost) all of it.
  const double toneRms = Rms(x);
  DeterministicRandom random(7);
  std::vector<double> noise(x.size());
  // A uniform value spread over a width of 1 has RMS 1/sqrt(12) about its centre, so this scaling
  // gives noise of RMS close to 1.
  for (double& v : noise) v = (random.Uniform() - 0.5) * std::sqrt(12.0);
  const double noiseScale = toneRms * std::pow(10.0, -30.0 / 20.0);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += noiseScale * noise[i];
  // The residue is an energy ratio, hence 10 log10: an amplitude scale of 0.0316 leaves about
  // 0.001 of the energy, or -30 dB.
  const double residueDb = 10 * std::log10(HarmonicResidue(x, kRate, hz, cycles));
  EXPECT_NEAR(residueDb, -30.0, 1.0);
}

TEST(Levels, RmsPeakCentroidAndPercentile) {
  std::vector<double> sine(kSampleRate);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = 16384 * std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kRate);
  }
  // Half of full scale is -6.02 dB, and a sine's RMS lies 3.01 dB below its peak.
  EXPECT_NEAR(Dbfs(Rms(sine)), -6.02 - 3.01, 0.01);
  EXPECT_NEAR(Peak(sine), 16384, 1);
  EXPECT_NEAR(SpectralCentroidHz(sine, kRate), 1000.0, 15.0);
  const std::vector<double> population = {1, 2, 3, 4};
  EXPECT_DOUBLE_EQ(PercentileRank(population, 3), 50.0);
  EXPECT_DOUBLE_EQ(PercentileRank(population, 0.5), 0.0);
}

TEST(Levels, WindowsAndTheLoudestWindow) {
  std::vector<double> x(2000, 0.0);
  for (std::size_t i = 700; i < 920; ++i) x[i] = i % 2 == 0 ? 1000 : -1000;
  EXPECT_DOUBLE_EQ(LoudestWindowRms(x, 220), 1000.0);
  EXPECT_DOUBLE_EQ(WindowRms(x, 700, 220), 1000.0);
  // Only samples 810 to 919 are loud, 110 of the 220, so the mean square halves.
  EXPECT_DOUBLE_EQ(WindowRms(x, 810, 220), std::sqrt(0.5) * 1000.0);
  EXPECT_DOUBLE_EQ(WindowRms(x, 1990, 220), 0.0);
}

TEST(HarmonicAmplitudes, RecoversEachHarmonicOfAFittedPhase) {
  const double hz = 659.2;
  const double wanted[] = {9000, 2000, 150};
  std::vector<double> x(4000, 0.0);
  for (std::size_t n = 0; n < x.size(); ++n) {
    for (int h = 1; h <= 3; ++h) {
      x[n] += wanted[h - 1] *
              std::sin(2 * std::numbers::pi * h * hz * static_cast<double>(n) / kRate + 0.3 * h);
    }
  }
  auto cycles = [&](std::size_t n) { return hz * static_cast<double>(n) / kRate; };
  const std::vector<double> found = HarmonicAmplitudes(x, 1000, 1500, 3, cycles);
  ASSERT_EQ(found.size(), 3u);
  for (int h = 0; h < 3; ++h) EXPECT_NEAR(found[h] / wanted[h], 1.0, 1e-6) << "h" << h + 1;
}

}  // namespace
}  // namespace nadavex::testing
