#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "music/raga_catalog.h"
#include "music/swara_notation.h"

namespace nadavex::sing {

struct SessionSummary {
  double voicedSeconds = 0.0;
  double inBandShare = 0.0;      // of the voiced time, 0 to 1
  std::size_t nearFrames = 0;    // frames within 100 cents of the target
  double meanDeviation = 0.0;    // cents from the target over those frames
  double deviationSpread = 0.0;  // their standard deviation (steadiness)
};

// Running figures of a session against the target as it stands at each
// frame (the learner may change it while singing).
class SessionStats {
 public:
  explicit SessionStats(double frameSeconds) : frameSeconds_(frameSeconds) {}

  void SetTarget(double targetCents, double toleranceCents);
  void Add(std::optional<double> cents);
  SessionSummary Summary() const;

 private:
  double frameSeconds_;
  double targetCents_ = 0.0;
  double tolerance_ = 10.0;
  std::size_t voiced_ = 0;
  std::size_t inBand_ = 0;
  // Welford's running mean and sum of squared differences.
  std::size_t near_ = 0;
  double mean_ = 0.0;
  double m2_ = 0.0;
};

// The summary as the window shows it, one figure a line.
std::string SummaryText(const SessionSummary& summary);

// The readout for a point: the raga's nearest swara ("G3 +7 cents") and, on
// a second line, the cents to the target ("to P: -309 cents"); "no voice"
// when there is none.
std::string ReadoutText(std::optional<double> cents, const music::Raga& raga,
                        const music::Swara& target);

}  // namespace nadavex::sing
