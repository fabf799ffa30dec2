/*
 * Builds small lists of ear-test rounds and checks the summary made from them, the cut of the last
 * session out of a longer history, and a running median over several window sizes. Figures are
 * compared exactly, so the inputs are chosen to give results that a double holds without rounding.
 * The running median is checked against a plain sort of each window over seeded values.
 */
#include "practice/ear_test/session_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "practice/ear_test/seeded_random.h"

namespace nadavex {
namespace {

RoundRecord Round(double cents, bool hit, std::int64_t ms, bool gaveUp = false,
                  std::int64_t session = 1) {
  RoundRecord r;
  r.cents = cents;
  r.hit = hit;
  r.durationMs = ms;
  r.gaveUp = gaveUp;
  r.sessionId = session;
  return r;
}

TEST(SessionSummary, CountsHitsAndScoresOnlyTheRoundsNotGivenUp) {
  const SessionSummary s =
      SummaryOf({Round(-30, false, 10000), Round(2.5, true, 20000), Round(-1, true, 30000),
                 Round(0.5, false, 40000, true), Round(12, false, 50000)});
  EXPECT_EQ(s.rounds, 5);
  EXPECT_EQ(s.hits, 2);
  EXPECT_EQ(s.givenUp, 1);
  // |errors| 30, 2.5, 1, 12: an even count gives the mean of the middle two.
  EXPECT_EQ(s.medianAbsCents, 7.25);
  // The smallest error in size, from the round at -1 cents; the 0.5 of the round given up is
  // closer but does not count.
  EXPECT_EQ(s.bestAbsCents, 1.0);
  // Time does count the round given up: 150000 ms over 5 rounds is 30000, where the other four
  // alone would give 27500.
  EXPECT_EQ(s.msPerRound, 30000);
}

TEST(SessionSummary, OfNoScoredRoundHasNoMedianOrBest) {
  EXPECT_FALSE(SummaryOf({}).medianAbsCents.has_value());
  const SessionSummary s = SummaryOf({Round(3, false, 9000, true)});
  EXPECT_FALSE(s.medianAbsCents.has_value());
  EXPECT_FALSE(s.bestAbsCents.has_value());
  EXPECT_EQ(s.msPerRound, 9000);
}

TEST(SessionSummary, LastSessionTakesTheRoundsOfTheLastRoundsSession) {
  const std::vector<RoundRecord> rounds = {Round(1, true, 1, false, 7), Round(2, true, 1, false, 9),
                                           Round(3, true, 1, false, 9)};
  const std::vector<RoundRecord> last = LastSession(rounds);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].cents, 2);
  EXPECT_TRUE(LastSession({}).empty());
}

TEST(RunningMedian, MatchesTheMedianOfEachWindowWorkedOutInFull) {
  SeededRandom random(3);
  std::vector<double> values;
  // Whole numbers keep the mean of two middle values a whole or a half, so the medians can be
  // compared exactly below.
  for (int i = 0; i < 300; ++i) values.push_back(std::floor(random.NextUnit() * 50));  // ties too
  for (std::size_t window : {1u, 2u, 5u, 20u}) {
    const std::vector<double> medians = RunningMedian(values, window);
    ASSERT_EQ(medians.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Near the start the window is cut short: for a window of 5, index 2 takes values 0 to 2 and
      // index 7 takes 3 to 7. The comparison comes before the subtraction because an unsigned i +
      // 1 - window would wrap round.
      std::vector<double> part(
          values.begin() + static_cast<std::ptrdiff_t>(i + 1 >= window ? i + 1 - window : 0),
          values.begin() + static_cast<std::ptrdiff_t>(i + 1));
      std::sort(part.begin(), part.end());
      const std::size_t n = part.size();
      const double expected = n % 2 == 1 ? part[n / 2] : (part[n / 2 - 1] + part[n / 2]) / 2;
      ASSERT_EQ(medians[i], expected) << "window " << window << " at " << i;
    }
  }
}

}  // namespace
}  // namespace nadavex
