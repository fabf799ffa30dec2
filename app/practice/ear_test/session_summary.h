#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "practice/ear_test/round_record.h"

namespace nadavex {

// How a set of rounds went. Rounds given up count as rounds and in the
// time, but their error is no score: median and best are over the others.
struct SessionSummary {
  int rounds = 0;
  int hits = 0;
  int givenUp = 0;
  std::optional<double> medianAbsCents;  // none when no round was scored
  std::optional<double> bestAbsCents;
  std::int64_t msPerRound = 0;  // mean, 0 for no rounds
};

SessionSummary SummaryOf(const std::vector<RoundRecord>& rounds);

// The rounds of the last session in `rounds` (ordered by time): those with
// the last round's session id.
std::vector<RoundRecord> LastSession(const std::vector<RoundRecord>& rounds);

// For each scored value, the median of it and the up to window - 1 values
// before it.
std::vector<double> RunningMedian(const std::vector<double>& values, std::size_t window);

inline constexpr std::size_t kMedianWindow = 20;

}  // namespace nadavex
