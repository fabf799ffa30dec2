/*
 * Checks how a list of finished rounds becomes the series, axes and tick steps of a chart. The
 * tests hand rounds made by Round, with a limit on points, to ChartDataOf and compare the result
 * with numbers worked out by hand; TickStepOf is also tried alone. A point's x counts the scored
 * rounds from 1 over all notes together, and its y is the error in cents without its sign, so the
 * series of different notes share one x axis.
 */
#include "practice/ear_test/history_chart_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nadavex {
namespace {

RoundRecord Round(const char* target, double cents, bool gaveUp = false) {
  RoundRecord r;
  r.target = target;
  r.cents = cents;
  r.gaveUp = gaveUp;
  return r;
}

TEST(HistoryChartData, HasOneSeriesPerNoteInOrderAndAMedianOverScoredRounds) {
  // The third round was given up, so it adds no point and takes no x: the next "pa" lands at x 3,
  // and five rounds end at maxX 4.
  const std::vector<RoundRecord> rounds = {Round("pa", -30), Round("ga", 10), Round("pa", 50, true),
                                           Round("pa", 20), Round("ga", -6)};
  const HistoryChartData data = ChartDataOf(rounds, 100);
  ASSERT_EQ(data.targets.size(), 2u);
  EXPECT_EQ(data.targets[0].name, "ga");
  EXPECT_EQ(data.targets[0].points, (std::vector<ChartPoint>{{2, 10}, {4, 6}}));
  EXPECT_EQ(data.targets[1].name, "pa");
  EXPECT_EQ(data.targets[1].points, (std::vector<ChartPoint>{{1, 30}, {3, 20}}));
  // Medians of 30; 30,10; 30,10,20; 30,10,20,6.
  EXPECT_EQ(data.median.points, (std::vector<ChartPoint>{{1, 30}, {2, 20}, {3, 20}, {4, 15}}));
  EXPECT_EQ(data.maxX, 4);
  EXPECT_EQ(data.maxY, 30);
}

// The 10000 rounds all have one note, so its series must shrink to at most 600 points, and the
// lower bound of 590 keeps the limit nearly used up. Index 4321 is x 4322; its 400 stands far
// above the others, which stay below 100.
TEST(HistoryChartData, ThinsLongSeriesKeepingEachRunsLowestAndHighestInOrder) {
  std::vector<RoundRecord> rounds;
  for (int i = 0; i < 10000; ++i) rounds.push_back(Round("ma", (i * 7919) % 1000 / 10.0));
  rounds[4321].cents = -400;  // one outlier that must stay visible
  const HistoryChartData data = ChartDataOf(rounds, 600);

  const std::vector<ChartPoint>& points = data.targets.at(0).points;
  EXPECT_LE(points.size(), 600u);
  EXPECT_GE(points.size(), 590u);
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                             [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; }));
  EXPECT_NE(std::find(points.begin(), points.end(), ChartPoint{4322, 400}), points.end());
  EXPECT_EQ(std::max_element(points.begin(), points.end(),
                             [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; })
                ->y,
            400);
  EXPECT_LE(data.median.points.size(), 600u);
  EXPECT_EQ(data.maxX, 10000);
}

TEST(HistoryChartData, RoundAxisTicksEveryWholeRoundForShortHistories) {
  for (int count = 1; count <= 5; ++count) {
    const std::vector<RoundRecord> rounds(static_cast<std::size_t>(count), Round("pa", 12));
    EXPECT_EQ(ChartDataOf(rounds, 100).roundAxis, (ChartAxis{static_cast<double>(count), 1}))
        << count << " rounds";
  }
  EXPECT_EQ(ChartDataOf({}, 100).roundAxis, (ChartAxis{1, 1})) << "no rounds";
}

// The step is the smallest in the 1, 2, 5, 10 pattern that fits: for 5040 in 5 steps, 1000 would
// need 5.04, so it is 2000.
TEST(HistoryChartData, TickStepsAreWholeNumbersKeepingToTheMostSteps) {
  const struct {
    double largest;
    double maxSteps;
    double step;
  } cases[] = {{0, 10, 1},           {1, 10, 1},         {5, 10, 1},    {10, 10, 1},
               {11, 10, 2},          {45, 10, 5},        {100, 10, 10}, {101, 10, 20},
               {1'000'000, 10, 1e5}, {1e300, 10, 1e299}, {10, 5, 2},    {89, 5, 20},
               {5040, 5, 2000},      {5040, 10, 1000}};
  for (const auto& c : cases) {
    const double step = TickStepOf(c.largest, c.maxSteps);
    EXPECT_DOUBLE_EQ(step, c.step) << c.largest << " in " << c.maxSteps;
    EXPECT_EQ(step, std::floor(step)) << c.largest;
    EXPECT_LE(c.largest / step, c.maxSteps) << c.largest;
  }
  // Input that is not finite falls back to a step of 1.
  EXPECT_EQ(TickStepOf(std::nan(""), 10), 1);
  EXPECT_EQ(TickStepOf(HUGE_VAL, 10), 1);
}

TEST(HistoryChartData, ErrorsBeyondFourOctavesAreDrawnAtTheLimit) {
  const std::vector<RoundRecord> rounds = {Round("pa", 30),        Round("pa", 1e300),
                                           Round("ga", -HUGE_VAL), Round("ma", std::nan("")),
                                           Round("Sa", -4800.5),   Round("pa", -20)};
  const HistoryChartData data = ChartDataOf(rounds, 100);
  EXPECT_EQ(data.maxY, kChartMaxCents);
  for (const ChartSeries& series : data.targets) {
    for (const ChartPoint& p : series.points) {
      EXPECT_TRUE(p.y == kChartMaxCents || p.y == 30 || p.y == 20) << series.name << " " << p.y;
    }
  }
  for (const ChartPoint& p : data.median.points) EXPECT_LE(p.y, kChartMaxCents);
  // Sorted, the six sizes are 20, 30 and four at the limit, so the two middle ones are the limit.
  // A NaN has to be replaced before sorting, since it has no place in an order.
  EXPECT_EQ(data.median.points.back().y, kChartMaxCents) << "medians of sortable numbers";
  // The cents axis stays finite and labelled in whole steps above the limit.
  EXPECT_GE(data.centsAxis.max, kChartMaxCents);
  EXPECT_LE(data.centsAxis.max, 2 * kChartMaxCents);
  EXPECT_EQ(data.centsAxis.tickStep, std::floor(data.centsAxis.tickStep));
  EXPECT_EQ(std::fmod(data.centsAxis.max, data.centsAxis.tickStep), 0);
}

}  // namespace
}  // namespace nadavex
