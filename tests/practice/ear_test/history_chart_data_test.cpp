#include "history_chart_data.h"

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

}  // namespace
}  // namespace nadavex
