// The living drone: deterministic, seamless across any block sizes, never a
// repeat of an earlier cycle, no gap, the strings' pitches exact for any
// Sa, the drone files' level, and no allocation while it streams.
#include "living_tambura.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "drone_measures.h"
#include "generate_sounds.h"
#include "signal_analysis.h"
#include "sound_constants.h"
#include "tambura_drone.h"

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

// Low Sa and Pa exactly; the Sa line blends Sa with its twin 4 cents sharp.
TEST_P(LivingTamburaAtSa, StringsSitOnTheirRatiosOfSa) {
  const double sa = GetParam();
  auto cents = [&](double ratio) {
    const double hz =
        testing::StrongestPartialHz(x_, kSampleRate, 0.97 * sa * ratio, 1.03 * sa * ratio);
    return 1200 * std::log2(hz / (sa * ratio));
  };
  EXPECT_NEAR(cents(0.5), 0.0, 1.0);
  EXPECT_NEAR(cents(0.75), 0.0, 1.0);
  EXPECT_GE(cents(1.0), -1.0);
  EXPECT_LE(cents(1.0), 5.0);
}

TEST_P(LivingTamburaAtSa, PlaysAtTheDroneFilesLevelWithHeadroom) {
  const std::vector<double> file = RenderTamburaCycle(GetParam(), kDroneSeed);
  const double fileRmsDb = testing::ToDb(TamburaDroneScale(file) * testing::Rms(file));
  EXPECT_NEAR(testing::ToDb(testing::Rms(x_)), fileRmsDb, 1.0);
  EXPECT_LE(testing::Peak(x_), kPeakLimit);
}

INSTANTIATE_TEST_SUITE_P(Sa, LivingTamburaAtSa, ::testing::Values(60.0, 138.6, 196.0, 400.0),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param * 10)) + "deciHz";
                         });

}  // namespace
}  // namespace nadavex::sounds
