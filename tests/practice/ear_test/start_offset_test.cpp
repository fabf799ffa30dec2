#include "practice/ear_test/start_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "practice/ear_test/seeded_random.h"

namespace nadavex {
namespace {

// Every target the ear test can ask for: the four notes over the lowest and
// highest sruthi, on the veena and on the flute.
class StartOffsetOverTargets : public ::testing::TestWithParam<float> {};

TEST_P(StartOffsetOverTargets, IsUniformOnBothSidesWithinRangeAndOnATenthOfAHertz) {
  const float target = GetParam();
  SeededRandom random(7);
  std::array<int, 30> bins{};  // 10-cent bins from -150 to 150
  for (int i = 0; i < 20000; ++i) {
    const double cents = DrawStartCents(random);
    ASSERT_GE(std::fabs(cents), kMinStartCents);
    ASSERT_LE(std::fabs(cents), kMaxStartCents);
    ++bins[std::min<std::size_t>(29, static_cast<std::size_t>((cents + 150.0) / 10.0))];

    const float start = StartFrequency(target, cents);
    const double tenths = static_cast<double>(start) * 10.0;
    ASSERT_NEAR(tenths, std::round(tenths), 1e-3) << start;
    const double actual = CentsBetween(start, target);
    ASSERT_GE(std::fabs(actual), kMinStartCents) << start;
    ASSERT_LE(std::fabs(actual), kMaxStartCents) << start;
    ASSERT_EQ(actual > 0, cents > 0);
    // Within a tenth of a hertz of the exact note (the rounding, or the
    // step back inside the range).
    ASSERT_NEAR(start, target * std::exp2(cents / 1200.0), 0.1 + 1e-3);
  }
  // 13 bins a side, 20000 draws: about 770 each when uniform.
  for (std::size_t b = 0; b < bins.size(); ++b) {
    if (b >= 13 && b <= 16) {  // -20 to 20 cents
      EXPECT_EQ(bins[b], 0) << "bin " << b;
      continue;
    }
    EXPECT_GT(bins[b], 600) << "bin " << b;
    EXPECT_LT(bins[b], 950) << "bin " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, StartOffsetOverTargets,
                         ::testing::Values(163.5f, 174.4f, 196.2f, 261.6f, 245.0f, 392.0f, 2092.8f,
                                           3136.0f),
                         [](const auto& info) {
                           return "Hz" + std::to_string(static_cast<int>(info.param));
                         });

struct EdgeCase {
  const char* name;
  float target;
  double cents;
  float start;
};

class StartOffsetEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(StartOffsetEdges, StepsBackInsideTheRangeWhenRoundingWouldLeaveIt) {
  EXPECT_EQ(StartFrequency(GetParam().target, GetParam().cents), GetParam().start);
}

// At 130.8 Hz a tenth of a hertz is 1.3 cents: 20 cents up is 132.320 Hz,
// rounded 132.3 (19.7 cents), so 132.4; 20 cents down rounds to 129.3
// (19.97 cents), so 129.2; 150 cents down rounds to 119.9 (150.6 cents), so
// 120. 150 cents up from 146.8 rounds to 160.1 (150.15 cents), so 160; from
// 130.8 it rounds to 142.6 (149.5 cents), which stays.
INSTANTIATE_TEST_SUITE_P(Cases, StartOffsetEdges,
                         ::testing::Values(EdgeCase{"NearUp", 130.8f, 20.0, 132.4f},
                                           EdgeCase{"NearDown", 130.8f, -20.0, 129.2f},
                                           EdgeCase{"FarDown", 130.8f, -150.0, 120.0f},
                                           EdgeCase{"FarUp", 146.8f, 150.0, 160.0f},
                                           EdgeCase{"FarUpInside", 130.8f, 150.0, 142.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
