/*
 * Reduces round records to plain figures without keeping state. SummaryOf walks the records once,
 * collecting the absolute errors of scored rounds, and leaves median and best unset if that list
 * stays empty. LastSession yields a list that SummaryOf can take as it is, while RunningMedian
 * works on a bare series of values.
 */
#include "practice/ear_test/session_summary.h"

#include <algorithm>
#include <cmath>

namespace nadavex {

namespace {

// Needs at least one value, since values[mid] is read unconditionally. The by-value parameter lets
// nth_element reorder it freely.
double MedianOf(std::vector<double> values) {
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  const double upper = values[mid];
  if (values.size() % 2 == 1) return upper;
  // nth_element leaves nothing greater than upper before mid, so the lower middle value is that
  // part's maximum: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2;
}

}  // namespace

SessionSummary SummaryOf(const std::vector<RoundRecord>& rounds) {
  SessionSummary summary;
  std::vector<double> errors;
  std::int64_t totalMs = 0;
  for (const RoundRecord& round : rounds) {
    ++summary.rounds;
    totalMs += round.durationMs;
    if (round.gaveUp) {
      ++summary.givenUp;
      continue;
    }
    if (round.hit) ++summary.hits;
    errors.push_back(std::fabs(round.cents));
  }
  if (!errors.empty()) {
    summary.bestAbsCents = *std::min_element(errors.begin(), errors.end());
    summary.medianAbsCents = MedianOf(std::move(errors));
  }
  // Integer division drops the fraction: 10 ms over 3 rounds gives 3.
  if (summary.rounds > 0) summary.msPerRound = totalMs / summary.rounds;
  return summary;
}

std::vector<RoundRecord> LastSession(const std::vector<RoundRecord>& rounds) {
  if (rounds.empty()) return {};
  const std::int64_t id = rounds.back().sessionId;
  std::vector<RoundRecord> last;
  for (const RoundRecord& round : rounds) {
    if (round.sessionId == id) last.push_back(round);
  }
  return last;
}

std::vector<double> RunningMedian(const std::vector<double>& values, std::size_t window) {
  std::vector<double> medians;
  medians.reserve(values.size());
  if (window == 0) return medians;
  // The window kept sorted: one insertion and one removal per value, so
  // 100 000 rounds take a few milliseconds.
  std::vector<double> sorted;
  sorted.reserve(window + 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), values[i]), values[i]);
    if (sorted.size() > window) {
      // values[i - window] has just left the window; among equal values it does not matter which
      // goes. With window 2 and 5, 1, 4, the last step removes 5 and the median is 2.5.
      sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), values[i - window]));
    }
    const std::size_t n = sorted.size();
    medians.push_back(n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2);
  }
  return medians;
}

}  // namespace nadavex
