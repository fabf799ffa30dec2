/*
 * Turns stored rounds into the series and axes the history chart draws. One pass skips rounds
 * given up, limits each error to the drawable range and files it in a list of all errors and in
 * its target's series. The axes come from the count and the largest error, the running median from
 * the full list. Thinning touches only the points handed out, so neither axes nor medians depend
 * on maxPoints.
 */
#include "practice/ear_test/history_chart_data.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "practice/ear_test/round_score.h"
#include "practice/ear_test/session_summary.h"

namespace nadavex {

namespace {

constexpr std::array<TargetNoteOption, 4> kTargetOrder = {
    TargetNoteOption::kGa, TargetNoteOption::kMa, TargetNoteOption::kPa,
    TargetNoteOption::kUpperSa};

std::vector<ChartPoint> Thinned(const std::vector<ChartPoint>& points, std::size_t maxPoints) {
  if (points.size() <= maxPoints || maxPoints < 2) return points;
  const std::size_t runs = maxPoints / 2;
  std::vector<ChartPoint> kept;
  kept.reserve(runs * 2);
  for (std::size_t run = 0; run < runs; ++run) {
    // Multiplying before dividing spreads the remainder without gaps or overlaps: 7 points in 3
    // runs are cut at 0, 2, 4 and 7.
    const auto begin = points.begin() + static_cast<std::ptrdiff_t>(run * points.size() / runs);
    const auto end = points.begin() + static_cast<std::ptrdiff_t>((run + 1) * points.size() / runs);
    if (begin == end) continue;
    const auto [low, high] = std::minmax_element(
        begin, end, [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
    // In the order of the rounds, so a line through them does not double back.
    if (low->x <= high->x) {
      kept.push_back(*low);
      // A run of one point yields the same iterator twice and must add it only once.
      if (high != low) kept.push_back(*high);
    } else {
      kept.push_back(*high);
      kept.push_back(*low);
    }
  }
  return kept;
}

// |error| as drawn: within 0 to kChartMaxCents, a value that is not a number
// at the top.
double DrawnError(double cents) {
  // Comparisons with NaN are false, so std::min below would return the NaN itself.
  if (std::isnan(cents)) return kChartMaxCents;
  return std::min(std::fabs(cents), kChartMaxCents);
}

}  // namespace

double TickStepOf(double largest, double maxSteps) {
  if (!(largest > 1) || !std::isfinite(largest) || !(maxSteps >= 1)) return 1;
  const double wanted = largest / maxSteps;
  double power = 1;
  while (power * 10 < wanted) power *= 10;
  // The factor 10 is needed when wanted exceeds 5 times power: 48 in 5 steps wants 9.6 with power
  // still 1, so the step is 10.
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (power * factor >= wanted) return power * factor;
  }
  return power * 10;
}

HistoryChartData ChartDataOf(const std::vector<RoundRecord>& rounds, std::size_t maxPoints) {
  HistoryChartData data;
  std::array<std::vector<ChartPoint>, kTargetOrder.size()> byTarget;
  std::vector<double> errors;
  errors.reserve(rounds.size());
  for (const RoundRecord& round : rounds) {
    if (round.gaveUp) continue;
    const double error = DrawnError(round.cents);
    errors.push_back(error);
    // The size is read after the push, so x starts at 1 and matches the i + 1 of the median
    // points.
    const ChartPoint point{static_cast<double>(errors.size()), error};
    for (std::size_t t = 0; t < kTargetOrder.size(); ++t) {
      // A round whose target is none of the four names joins no series, yet still counts in x,
      // maxY and the median.
      if (round.target == TargetNameOf(kTargetOrder[t])) byTarget[t].push_back(point);
    }
    data.maxY = std::max(data.maxY, error);
  }
  data.maxX = static_cast<double>(errors.size());
  data.roundAxis.max = std::max(1.0, data.maxX);
  data.roundAxis.tickStep = TickStepOf(data.roundAxis.max, kRoundAxisMaxSteps);
  // Some room above the largest error, so its point is not cut by the frame.
  const double centsShown = std::max(10.0, data.maxY * 1.05);
  data.centsAxis.tickStep = TickStepOf(centsShown, kCentsAxisMaxSteps);
  // Rounds up to a whole number of steps: a largest error of 13.9 needs 14.595, the step is 5 and
  // the axis ends at 15.
  data.centsAxis.max = std::ceil(centsShown / data.centsAxis.tickStep) * data.centsAxis.tickStep;

  for (std::size_t t = 0; t < kTargetOrder.size(); ++t) {
    if (byTarget[t].empty()) continue;
    data.targets.push_back({TargetNameOf(kTargetOrder[t]), Thinned(byTarget[t], maxPoints)});
  }
  const std::vector<double> medians = RunningMedian(errors, kMedianWindow);
  std::vector<ChartPoint> medianPoints;
  medianPoints.reserve(medians.size());
  for (std::size_t i = 0; i < medians.size(); ++i) {
    medianPoints.push_back({static_cast<double>(i + 1), medians[i]});
  }
  data.median = {"median of the last " + std::to_string(kMedianWindow),
                 Thinned(medianPoints, maxPoints)};
  return data;
}

}  // namespace nadavex
