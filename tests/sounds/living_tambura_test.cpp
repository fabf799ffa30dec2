// The living drone: deterministic, seamless across any block sizes, never a
// repeat of an earlier cycle, no gap, the strings' pitches exact for any
// Sa, the drone files' level, and no allocation while it streams.
#include "sound/living_tambura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "drone_measures.h"
#include "loudness.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"
#include "sounds/generate_sounds.h"

namespace nadavex::sounds {
namespace {

constexpr std::size_t kCycle = kDroneCycleSamples;

std::vector<std::int16_t> Render(double sa, std::uint64_t seed, std::size_t count,
                                 std::size_t block) {
  LivingTambura drone(sa, seed);
  std::vector<std::int16_t> out(count);
  for (std::size_t at = 0; at < count; at += block) {
    drone.Render(out.data() + at, std::min(block, count - at));
  }
  return out;
}

TEST(LivingTambura, SameSeedSameSamplesWhateverTheBlockSizes) {
  const std::vector<std::int16_t> whole = Render(146.8, 9, 3 * kCycle, 3 * kCycle);
  for (std::size_t block : {1u, 37u, 256u, 4410u}) {
    EXPECT_EQ(Render(146.8, 9, 3 * kCycle, block), whole) << "blocks of " << block;
  }
  EXPECT_NE(Render(146.8, 10, 3 * kCycle, 3 * kCycle), whole) << "another seed, another drone";
}

TEST(LivingTambura, SaOutsideItsRangeIsBroughtToTheNearestEnd) {
  EXPECT_EQ(Render(20, 1, kCycle, kCycle), Render(60, 1, kCycle, kCycle));
  EXPECT_EQ(Render(900, 1, kCycle, kCycle), Render(400, 1, kCycle, kCycle));
}

TEST(LivingTambura, StreamsWithoutAllocating) {
  LivingTambura drone(60, 2);  // the lowest Sa has the most partials
  std::vector<std::int16_t> out(1000);
  const long before = testing::AllocationsSoFar();
  for (int i = 0; i < 200; ++i) drone.Render(out.data(), out.size());
  EXPECT_EQ(testing::AllocationsSoFar(), before);
}

class LivingTamburaAtSa : public ::testing::TestWithParam<double> {
 protected:
  static constexpr std::size_t kCycles = 8;
  void SetUp() override { x_ = testing::ToDouble(Render(GetParam(), 4, kCycles * kCycle, 1024)); }
  std::vector<double> x_;
};

TEST_P(LivingTamburaAtSa, NeverRepeatsAWholeCycle) {
  for (std::size_t k = 1; k < kCycles; ++k) {
    EXPECT_LT(testing::ShiftedCorrelation(x_, k * kCycle), 0.98) << k << " cycles on";
  }
}

TEST_P(LivingTamburaAtSa, HasNoGapAnywhere) {
  EXPECT_GT(testing::QuietestWindowDb(x_, kSampleRate), -50.0);
}

// Low Sa, Pa and the two Sa strings (in unison) exactly.
TEST_P(LivingTamburaAtSa, StringsSitOnTheirRatiosOfSa) {
  const double sa = GetParam();
  auto cents = [&](double ratio) {
    const double hz =
        testing::StrongestPartialHz(x_, kSampleRate, 0.97 * sa * ratio, 1.03 * sa * ratio);
    return 1200 * std::log2(hz / (sa * ratio));
  };
  EXPECT_NEAR(cents(0.5), 0.0, 1.0);
  EXPECT_NEAR(cents(0.75), 0.0, 1.0);
  EXPECT_NEAR(cents(1.0), 0.0, 1.0);
}

TEST_P(LivingTamburaAtSa, PlaysAtTheDroneFilesLevelWithHeadroom) {
  const std::vector<double> file = RenderTamburaCycle(GetParam(), kDroneSeed);
  const double fileRmsDb = testing::ToDb(TamburaDroneScale(file) * testing::Rms(file));
  EXPECT_NEAR(testing::ToDb(testing::Rms(x_)), fileRmsDb, 1.0);
  EXPECT_LE(testing::Peak(x_), kPeakLimit);
}

std::vector<double> Track(const TamburaSetup& setup, std::size_t cycles) {
  LivingTambura drone(146.8, 3, setup);
  std::vector<std::int16_t> out(cycles * static_cast<std::size_t>(TamburaCycleSamples(setup)));
  drone.Render(out.data(), out.size());
  return testing::ToDouble(out);
}

// The first string tuned to Ma or Ni sits within a cent of its ratio,
// beside the low Sa and Sa.
TEST(LivingTambura, FirstStringTakesItsTuning) {
  for (TamburaTuning tuning : {TamburaTuning::kMa, TamburaTuning::kNi}) {
    TamburaSetup setup;
    setup.tuning = tuning;
    const std::vector<double> x = Track(setup, 4);
    for (double ratio : {FirstStringRatio(tuning), 0.5, 1.0}) {
      const double hz =
          testing::StrongestPartialHz(x, kSampleRate, 0.985 * 146.8 * ratio, 1.015 * 146.8 * ratio);
      EXPECT_NEAR(1200 * std::log2(hz / (146.8 * ratio)), 0.0, 1.0) << ratio;
    }
  }
  EXPECT_DOUBLE_EQ(FirstStringRatio(TamburaTuning::kPa), 0.75);
  EXPECT_DOUBLE_EQ(FirstStringRatio(TamburaTuning::kMa), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(FirstStringRatio(TamburaTuning::kNi), 15.0 / 16.0);
}

// The jawari moves the share of A-weighted power in 2-5 kHz from about 15 %
// to about 35 %, steadily; its default keeps the drone files' darkness.
TEST(LivingTambura, JawariSetsTheBrightness) {
  double last = 0;
  for (int jawari : {0, 25, 50, 75, 100}) {
    TamburaSetup setup;
    setup.jawari = jawari;
    const double share = testing::MeasureLongTermSpectrum(Track(setup, 4)).brightShare;
    EXPECT_GT(share, last) << jawari;
    last = share;
    if (jawari == 0) {
      EXPECT_NEAR(share, 0.15, 0.02);
    } else if (jawari == TamburaSetup::kDefaultJawari) {
      EXPECT_LE(share, 0.25);
    } else if (jawari == 100) {
      EXPECT_NEAR(share, 0.35, 0.02);
    }
  }
}

// Cycles of 3-6 s: the counts follow the cycle, and every cycle lives: the
// level envelopes of successive cycles correlate at most 0.85 over the
// whole band and 0.95 in 1-5 kHz, while the 1-5 kHz band's envelope moves
// no more than 5 % at 4-12 Hz (no wobble).
TEST(LivingTambura, EveryTempoLivesWithoutWobble) {
  for (double cycle : {3.0, 4.0, 6.0}) {
    SCOPED_TRACE(cycle);
    TamburaSetup setup;
    setup.cycleSeconds = cycle;
    const auto n = static_cast<std::size_t>(TamburaCycleSamples(setup));
    EXPECT_EQ(n, static_cast<std::size_t>(std::lround(cycle * kSampleRate)));
    const std::vector<double> x = Track(setup, 8);
    const std::vector<double> upper = testing::UpperBand(x, kSampleRate, testing::Extent::kOnce);
    EXPECT_LE(testing::CycleEnvelopeCorrelation(x, n), 0.85);
    EXPECT_LE(testing::CycleEnvelopeCorrelation(upper, n), 0.95);
    EXPECT_LE(testing::WobbleShare(upper), 0.05);
  }
  TamburaSetup tooLong;
  tooLong.cycleSeconds = 9.0;
  EXPECT_EQ(TamburaCycleSamples(tooLong), 6 * kSampleRate);
}

// A player's hand: pluck times spread by 15-25 ms (standard deviation),
// strengths by up to 1-2 dB either way.
TEST(LivingTambura, PlucksVaryLikeAPlayersHand) {
  DeterministicRandom random(5);
  double sum = 0, squares = 0, widest = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    const PluckVariation v = VariedPluck(random);
    sum += v.timingSeconds;
    squares += v.timingSeconds * v.timingSeconds;
    widest = std::max(widest, std::abs(v.gainDb));
  }
  const double sd = std::sqrt(squares / draws - (sum / draws) * (sum / draws));
  EXPECT_GE(sd, 0.015);
  EXPECT_LE(sd, 0.025);
  EXPECT_GE(widest, 1.0);
  EXPECT_LE(widest, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Sa, LivingTamburaAtSa, ::testing::Values(60.0, 138.6, 196.0, 400.0),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param * 10)) + "deciHz";
                         });

}  // namespace
}  // namespace nadavex::sounds
