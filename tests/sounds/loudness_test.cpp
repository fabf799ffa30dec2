// The loudness and drone measures on signals whose answers are known.
#include "loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "drone_measures.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"

namespace nadavex::testing {

using sounds::kSampleRate;
using sounds::RenderTamburaCycle;

namespace {

constexpr double kRate = kSampleRate;

std::vector<double> Sine(double hz, double amplitude, std::size_t n) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
  return x;
}

// The reference point of the loudness scale: a full-scale 997 Hz sine.
TEST(Loudness, FullScaleSineAt997HzIsMinus3Lufs) {
  EXPECT_NEAR(LoudnessLufs(Sine(997, 32767, std::size_t{4} * kSampleRate), kRate, Extent::kOnce),
              -3.01, 0.1);
}

// A full-scale 997 Hz sine reads -3.01 LUFS at any rate; a stretch 40 dB
// quieter is gated out, and silence alone reads as nothing.
TEST(Loudness, KWeightedAndGatedAtTheOutputRate) {
  EXPECT_NEAR(IntegratedLoudnessLufs(Sine(997.0, 32768, std::size_t{2} * kSampleRate), kRate),
              -3.01, 0.05);
  EXPECT_NEAR(IntegratedLoudnessLufs(Sine(997.0, 3277, std::size_t{2} * kSampleRate), kRate),
              -23.01, 0.05);
  std::vector<double> loudThenQuiet = Sine(997.0, 3277, std::size_t{2} * kSampleRate);
  const std::vector<double> quiet = Sine(997.0, 33, std::size_t{4} * kSampleRate);
  loudThenQuiet.insert(loudThenQuiet.end(), quiet.begin(), quiet.end());
  EXPECT_NEAR(IntegratedLoudnessLufs(loudThenQuiet, kRate), -23.01, 0.3);
  EXPECT_EQ(IntegratedLoudnessLufs(std::vector<double>(22050, 0.0), kRate), -200.0);
  // The K weighting's low cut: 40 Hz reads well below 997 Hz.
  EXPECT_LT(IntegratedLoudnessLufs(Sine(40.0, 32768, 22050), kRate), -3.01 - 1.0);
}

// Momentary loudness follows a step within its 400 ms window.
TEST(Loudness, MomentaryWindowsFollowTheSignal) {
  std::vector<double> x = Sine(997.0, 3277, std::size_t{2} * kSampleRate);
  const std::vector<double> quiet = Sine(997.0, 328, std::size_t{2} * kSampleRate);
  x.insert(x.end(), quiet.begin(), quiet.end());
  const std::vector<double> m = MomentaryLoudnessLufs(x, kRate, 1102);
  ASSERT_EQ(m.size(), 37u);
  EXPECT_NEAR(m[5], -23.01, 0.1);
  EXPECT_NEAR(m.back(), -43.01, 0.1);
}

TEST(Loudness, KWeightingCutsTheBassAndLiftsTheTreble) {
  const double at1k = LoudnessLufs(Sine(1000, 10000, 22050), kRate, Extent::kOnce);
  EXPECT_LT(LoudnessLufs(Sine(40, 10000, 22050), kRate, Extent::kOnce), at1k - 2.0);
  EXPECT_GT(LoudnessLufs(Sine(4000, 10000, 22050), kRate, Extent::kOnce), at1k + 3.0);
}

TEST(AWeighting, FollowsTheAnalogueCurveUpToNyquist) {
  for (double hz : {100.0, 250.0, 1000.0, 2000.0, 4000.0, 5000.0}) {
    const std::vector<double> x = Sine(hz, 1000, 22050);
    const std::vector<double> y = AWeighted(x, kRate, Extent::kOnce);
    const auto middle = std::span(y).subspan(5000, kSampleRate);
    const double gainDb = ToDb(Rms(middle) / (1000 / std::sqrt(2.0)));
    EXPECT_NEAR(gainDb, AWeightingDb(hz), 0.3) << hz << " Hz";
  }
}

// A seamless loop passes; the same loop with one sample dropped or doubled
// at the wrap stands out.
TEST(SeamResidual, FindsADroppedOrDoubledSampleAtTheWrap) {
  const std::vector<double> loop = RenderTamburaCycle(164.8, 3);
  EXPECT_LT(SeamResidualRatio(loop), 0.5);
  std::vector<double> dropped(loop.begin(), loop.end() - 1);
  EXPECT_GT(SeamResidualRatio(dropped), 1.0);
  std::vector<double> doubled = loop;
  doubled.push_back(loop.back());
  EXPECT_GT(SeamResidualRatio(doubled), 1.0);
}

TEST(Bloom, RisesInTheBrightBandAfterADullStart) {
  // A 3 kHz tone that grows by 12 dB over 0.2 s and then holds.
  std::vector<double> x(kSampleRate, 0.0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    x[i] = std::pow(10.0, (std::min(t, 0.2) / 0.2 * 12 - 12) / 20) *
           std::sin(2 * std::numbers::pi * 3000 * t);
  }
  const Bloom b = BloomAfter(BrightBand(x, kRate, Extent::kOnce), 0);
  EXPECT_NEAR(b.riseDb, 10.5, 1.0);  // the first 30 ms already rise 1.8 dB on average
  EXPECT_NEAR(b.peakSeconds, 0.2, 0.3);
}

}  // namespace
}  // namespace nadavex::testing
