#include "practice/varisai/take_report.h"

#include <algorithm>
#include <cmath>

#include "practice/varisai/report_sentences.h"
#include "practice/varisai/swara_onsets.h"
#include "practice/varisai/vibrato_fit.h"

namespace nadavex::varisai {
namespace {

// The part of a note next to its entry and its exit that the detector's
// window still mixes with the glide: left out of the pitch.
constexpr double kGuardSeconds = 0.025;
// A short note keeps at least this much of its middle.
constexpr double kShortestSteadySeconds = 0.03;
// Less of a swara's length than this at its pitch is a miss.
constexpr double kMissedShare = 0.25;
constexpr double kNearCents = 100.0;

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  const double upper = *middle;
  const double lower = *std::max_element(values.begin(), middle);
  return (lower + upper) / 2.0;
}

double HopOf(const std::vector<SungFrame>& frames) {
  std::vector<double> gaps;
  for (std::size_t k = 1; k < frames.size() && k < 64; ++k)
    gaps.push_back(frames[k].seconds - frames[k - 1].seconds);
  return Median(gaps).value_or(0.01);
}

}  // namespace

TakeReport MakeTakeReport(double saHz, const std::vector<ExpectedSwara>& swaras,
                          const std::vector<SungFrame>& frames, const ReportSettings& settings) {
  VoicedTrack track;
  track.cents = VoicedCents(frames, saHz, settings.gate);
  track.hopSeconds = HopOf(frames);
  for (const SungFrame& f : frames) {
    track.seconds.push_back(f.seconds);
    track.levelDb.push_back(f.levelDb);
  }
  std::vector<double> targets;
  targets.reserve(swaras.size());
  for (const ExpectedSwara& s : swaras) targets.push_back(1200.0 * std::log2(s.ratio));
  const double tolerance = settings.timingToleranceMs / 1000.0;
  const std::vector<SwaraOnset> onsets = FindOnsets(swaras, targets, track, tolerance);

  // Each swara's frames at its pitch, and those of its steady part.
  std::vector<std::vector<std::size_t>> steady(swaras.size()), anywhere(swaras.size());
  std::vector<SteadyFrame> forVibrato;
  std::vector<double> entry(swaras.size());
  for (std::size_t i = 0; i < swaras.size(); ++i) {
    const ExpectedSwara& s = swaras[i];
    const double start = onsets[i].seconds.value_or(s.onsetSeconds);
    double end = s.onsetSeconds + s.lengthSeconds;
    if (i + 1 < swaras.size() && onsets[i + 1].seconds) end = *onsets[i + 1].seconds;
    end = std::max(end, start);
    entry[i] = start;
    // A frame is this swara's when it is nearer its pitch than either
    // neighbour's.
    auto ours = [&](double cents) {
      if (std::isnan(cents) || std::abs(cents - targets[i]) > kNearCents) return false;
      for (std::size_t n : {i - 1, i + 1})
        if (n < swaras.size() && std::abs(targets[n] - targets[i]) > 1.0 &&
            std::abs(cents - targets[n]) < std::abs(cents - targets[i]))
          return false;
      return true;
    };
    double guard = kGuardSeconds;
    if (end - start - 2.0 * guard < kShortestSteadySeconds)
      guard = std::max(0.0, (end - start - kShortestSteadySeconds) / 2.0);
    const auto first = std::lower_bound(track.seconds.begin(), track.seconds.end(), start);
    for (auto k = static_cast<std::size_t>(first - track.seconds.begin());
         k < frames.size() && track.seconds[k] < end; ++k) {
      const double t = track.seconds[k];
      if (!ours(track.cents[k])) continue;
      anywhere[i].push_back(k);
      if (t >= start + guard && t <= end - guard) {
        steady[i].push_back(k);
        forVibrato.push_back({t, track.cents[k], i, t - start});
      }
    }
  }
  // A vibrato swings each short swara's frames to one side of its pitch;
  // where the take shows one, it is taken out before the median.
  const std::vector<LocalVibrato> vibrato = FitVibrato(forVibrato, swaras.size());

  TakeReport report;
  report.swaras.resize(swaras.size());
  std::vector<double> absPitch, absTiming;
  std::size_t right = 0;
  for (std::size_t i = 0; i < swaras.size(); ++i) {
    const ExpectedSwara& s = swaras[i];
    SwaraResult& r = report.swaras[i];
    r.missed =
        static_cast<double>(anywhere[i].size()) * track.hopSeconds < kMissedShare * s.lengthSeconds;
    r.heldIntoNext = i + 1 < swaras.size() && onsets[i + 1].previousHeld;
    if (!r.missed) {
      std::vector<double> pitch;
      for (std::size_t k : steady[i].empty() ? anywhere[i] : steady[i])
        pitch.push_back(track.cents[k] -
                        vibrato[i].At(track.seconds[k], track.seconds[k] - entry[i]) - targets[i]);
      r.pitchCents = Median(pitch);
      if (onsets[i].seconds) r.timingMs = 1000.0 * (*onsets[i].seconds - s.onsetSeconds);
    }
    if (r.pitchCents) absPitch.push_back(std::abs(*r.pitchCents));
    if (r.timingMs) absTiming.push_back(std::abs(*r.timingMs));
    r.right = !r.missed && !r.heldIntoNext && r.pitchCents &&
              std::abs(*r.pitchCents) <= settings.pitchToleranceCents &&
              (!r.timingMs || std::abs(*r.timingMs) <= settings.timingToleranceMs);
    if (r.right) ++right;
  }
  report.score =
      swaras.empty() ? 0.0 : static_cast<double>(right) / static_cast<double>(swaras.size());
  report.medianAbsPitchCents = Median(absPitch);
  report.medianAbsTimingMs = Median(absTiming);
  report.worst = WorstSentences(swaras, report.swaras, settings.pitchToleranceCents,
                                settings.timingToleranceMs, settings.worstCount);
  return report;
}

}  // namespace nadavex::varisai
