#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "practice/ear_test/round_record.h"

namespace nadavex {

struct ChartPoint {
  double x = 0;  // the scored round's number, 1 for the first ever
  double y = 0;  // |error| in cents
  bool operator==(const ChartPoint&) const = default;
};

// An axis from 0 to `max`, with a tick and its label on every multiple of
// `tickStep`: a whole number, so every label names a different value.
struct ChartAxis {
  double max = 1;
  double tickStep = 1;
  bool operator==(const ChartAxis&) const = default;
};

struct ChartSeries {
  std::string name;
  std::vector<ChartPoint> points;
};

// What the history's chart draws: |error| of every scored round (rounds
// given up have no score), one series per target note in the order ga, ma,
// pa, Sa (only notes that have rounds), and the running median of the last
// kMedianWindow rounds over all notes. An error beyond kChartMaxCents (a
// file may hold any number) is drawn at kChartMaxCents, so one such round
// cannot stretch the axis until the others vanish.
struct HistoryChartData {
  std::vector<ChartSeries> targets;
  ChartSeries median;
  double maxX = 0;      // the number of scored rounds
  double maxY = 0;      // the largest |error| drawn
  ChartAxis roundAxis;  // ends at the last round
  ChartAxis centsAxis;  // ends on a tick above the largest error
};

// Four octaves: no tuning the program offers is that far off.
inline constexpr double kChartMaxCents = 4800;

// The step between ticks for an axis showing 0 to `largest`: 1, 2 or 5 times
// a power of ten, the smallest that keeps to at most `maxSteps` steps.
double TickStepOf(double largest, double maxSteps);
// The rounds run along the chart's width, the cents up its shorter height.
inline constexpr double kRoundAxisMaxSteps = 10;
inline constexpr double kCentsAxisMaxSteps = 5;

// A series longer than maxPoints is thinned for drawing: its rounds are cut
// into maxPoints / 2 equal runs and each run keeps its lowest and highest
// point, so every outlier and the shape stay visible at any width.
HistoryChartData ChartDataOf(const std::vector<RoundRecord>& rounds, std::size_t maxPoints);

inline constexpr std::size_t kChartPointsPerSeries = 600;

}  // namespace nadavex
