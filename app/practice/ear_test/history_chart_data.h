#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "round_record.h"

namespace nadavex {

struct ChartPoint {
  double x = 0;  // the scored round's number, 1 for the first ever
  double y = 0;  // |error| in cents
  bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
  std::string name;
  std::vector<ChartPoint> points;
};

// What the history's chart draws: |error| of every scored round (rounds
// given up have no score), one series per target note in the order ga, ma,
// pa, Sa (only notes that have rounds), and the running median of the last
// kMedianWindow rounds over all notes.
struct HistoryChartData {
  std::vector<ChartSeries> targets;
  ChartSeries median;
  double maxX = 0;
  double maxY = 0;
};

// A series longer than maxPoints is thinned for drawing: its rounds are cut
// into maxPoints / 2 equal runs and each run keeps its lowest and highest
// point, so every outlier and the shape stay visible at any width.
HistoryChartData ChartDataOf(const std::vector<RoundRecord>& rounds, std::size_t maxPoints);

inline constexpr std::size_t kChartPointsPerSeries = 600;

}  // namespace nadavex
