/*
 * Gathers running figures about sung frames against a target and words them for display. Every
 * voiced frame counts towards the time and the share in the band, but only those within 100 cents
 * of the target enter the mean and spread, so a far-off note cannot distort them. No frames are
 * stored, so a summary can be taken at any point.
 */
#include "practice/sing/session_stats.h"

#include <cmath>
#include <cstdio>

#include "practice/sing/raga_swaras.h"

namespace nadavex::sing {

namespace {
constexpr double kNearCents = 100.0;

std::string SignedCents(double cents) {
  // Rounding comes before the sign is chosen, so 0.3 shows as "0 cents", not "+0 cents".
  const long rounded = std::lround(cents);
  char text[32];
  std::snprintf(text, sizeof text, rounded > 0 ? "+%ld cents" : "%ld cents", rounded);
  return text;
}
}  // namespace

// Counts and mean carry on across a change of target; frames already added keep the deviation they
// were measured with.
void SessionStats::SetTarget(double targetCents, double toleranceCents) {
  targetCents_ = targetCents;
  tolerance_ = toleranceCents;
}

void SessionStats::Add(std::optional<double> cents) {
  if (!cents) return;
  ++voiced_;
  const double deviation = *cents - targetCents_;
  if (std::abs(deviation) <= tolerance_) ++inBand_;
  if (std::abs(deviation) <= kNearCents) {
    ++near_;
    // Welford's running update: the second factor must use the new mean. Deviations 10 and 20 give
    // a mean of 15 and m2_ of 10 * 5 = 50.
    const double delta = deviation - mean_;
    mean_ += delta / static_cast<double>(near_);
    m2_ += delta * (deviation - mean_);
  }
}

SessionSummary SessionStats::Summary() const {
  SessionSummary s;
  s.voicedSeconds = static_cast<double>(voiced_) * frameSeconds_;
  s.inBandShare = voiced_ > 0 ? static_cast<double>(inBand_) / static_cast<double>(voiced_) : 0.0;
  s.nearFrames = near_;
  s.meanDeviation = mean_;
  // The sample deviation divides by one less than the count, so it needs two frames; 10 and 20
  // give about 7.1.
  s.deviationSpread = near_ > 1 ? std::sqrt(m2_ / static_cast<double>(near_ - 1)) : 0.0;
  return s;
}

std::string SummaryText(const SessionSummary& s) {
  char text[256];
  if (s.nearFrames == 0) {
    std::snprintf(text, sizeof text,
                  "Voiced time: %.1f s\nIn the band: %.0f %%\nNo singing within 100 cents of the "
                  "target.",
                  s.voicedSeconds, 100.0 * s.inBandShare);
  } else {
    std::snprintf(text, sizeof text,
                  "Voiced time: %.1f s\nIn the band: %.0f %%\nMean off the target: %+.1f cents\n"
                  "Steadiness (standard deviation): %.1f cents",
                  s.voicedSeconds, 100.0 * s.inBandShare, s.meanDeviation, s.deviationSpread);
  }
  return text;
}

std::string ReadoutText(std::optional<double> cents, const music::Raga& raga,
                        const music::Swara& target) {
  if (!cents) return "no voice";
  const NearestSwara nearest = FindNearestSwara(raga, *cents);
  return music::FormatSwara(nearest.swara) + " " + SignedCents(nearest.cents) + "\nto " +
         music::FormatSwara(target) + ": " + SignedCents(*cents - music::CentsOverSa(target));
}

}  // namespace nadavex::sing
