#include "practice/varisai/swara_onsets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nadavex::varisai {
namespace {

// Frames further than this from both swaras belong to neither.
constexpr double kNearCents = 100.0;
// Neighbours closer than this are the same swara re-sounded.
constexpr double kSamePitchCents = 40.0;
// A re-sounding dip is at least this deep under the voice around it.
constexpr double kDipDb = 6.0;
// Voiced frames this close either side of an entry are one glide.
constexpr double kGlideSeconds = 0.06;
// How far before the first pitched frame after silence the voice may begin,
// and how many pitched frames tell the voice's level.
constexpr double kRiseSeconds = 0.08;
constexpr std::size_t kVoiceFrames = 4;

enum class Side { kNone, kPrevious, kCurrent, kOther };

std::size_t FirstAtOrAfter(const VoicedTrack& t, double seconds) {
  return static_cast<std::size_t>(std::lower_bound(t.seconds.begin(), t.seconds.end(), seconds) -
                                  t.seconds.begin());
}

Side SideOf(double cents, double current, double previous) {
  if (std::isnan(cents)) return Side::kNone;
  const double toCurrent = std::abs(cents - current);
  const double toPrevious =
      std::isnan(previous) ? std::numeric_limits<double>::infinity() : std::abs(cents - previous);
  if (toCurrent < toPrevious) return toCurrent <= kNearCents ? Side::kCurrent : Side::kOther;
  return toPrevious <= kNearCents ? Side::kPrevious : Side::kOther;
}

// The entry after silence whose first pitched frame is `first`: the
// detector gives a pitch only once most of its window holds the voice, so
// the entry is where the level rises half-way from the quiet before to the
// voice, or half a hop before the first frame when the level shows no rise.
std::optional<double> SilenceEntry(const VoicedTrack& t, std::size_t first) {
  const double fallback = t.seconds[first] - t.hopSeconds / 2.0;
  std::vector<double> voice;
  for (std::size_t k = first; k < t.seconds.size() && voice.size() < kVoiceFrames; ++k)
    if (!std::isnan(t.cents[k])) voice.push_back(t.levelDb[k]);
  std::sort(voice.begin(), voice.end());
  const double voiceDb = voice[voice.size() / 2];
  std::size_t from = first;
  while (from > 0 && t.seconds[first] - t.seconds[from - 1] <= kRiseSeconds) --from;
  double quietDb = voiceDb;
  for (std::size_t k = from; k < first; ++k) quietDb = std::min(quietDb, t.levelDb[k]);
  if (voiceDb - quietDb < kDipDb) return fallback;
  const double halfway = (voiceDb + quietDb) / 2.0;
  std::size_t k = first;
  while (k > from && t.levelDb[k - 1] >= halfway) --k;
  if (k == from || t.levelDb[k] < halfway) return fallback;
  const double a = t.levelDb[k - 1], b = t.levelDb[k];
  return t.seconds[k - 1] + (halfway - a) / (b - a) * (t.seconds[k] - t.seconds[k - 1]);
}

// The entry into `current` from `previous` (NaN: from silence or anything)
// in frames [lo, hi): the split that leaves fewest frames on the wrong side,
// then the crossing of the two pitches' midpoint between the frames beside it.
std::optional<double> PitchEntry(const VoicedTrack& t, std::size_t lo, std::size_t hi,
                                 double current, double previous) {
  std::vector<Side> side(hi - lo);
  std::size_t previousAfter = 0;
  for (std::size_t k = lo; k < hi; ++k) {
    side[k - lo] = SideOf(t.cents[k], current, previous);
    if (side[k - lo] == Side::kPrevious) ++previousAfter;
  }
  std::size_t currentBefore = 0, currentFrom = 0;
  for (Side s : side)
    if (s == Side::kCurrent) ++currentFrom;
  std::optional<std::size_t> best;
  std::size_t bestCost = std::numeric_limits<std::size_t>::max();
  for (std::size_t k = lo; k < hi; ++k) {
    const Side s = side[k - lo];
    if (s == Side::kCurrent && currentFrom >= 2 && currentBefore + previousAfter < bestCost) {
      bestCost = currentBefore + previousAfter;
      best = k;
    }
    if (s == Side::kCurrent) {
      ++currentBefore;
      --currentFrom;
    }
    if (s == Side::kPrevious) --previousAfter;
  }
  if (!best) return std::nullopt;
  const std::size_t k = *best;
  std::size_t j = k;
  while (j > 0 && std::isnan(t.cents[j - 1]) && t.seconds[k] - t.seconds[j - 1] <= kGlideSeconds)
    --j;
  if (j == 0 || std::isnan(t.cents[j - 1])) return SilenceEntry(t, k);
  if (std::isnan(previous)) return t.seconds[k] - t.hopSeconds / 2.0;
  const std::size_t before = j - 1;
  const double mid = (current + previous) / 2.0;
  const double a = t.cents[before], b = t.cents[k];
  if ((a - mid) * (b - mid) >= 0.0 || a == b) return (t.seconds[before] + t.seconds[k]) / 2.0;
  const double share = (mid - a) / (b - a);
  return t.seconds[before] + share * (t.seconds[k] - t.seconds[before]);
}

// The entry into a swara equal to the one before: the level's half-way
// point back up after its lowest dip, when the dip is deep enough.
std::optional<double> DipEntry(const VoicedTrack& t, std::size_t lo, std::size_t hi) {
  std::vector<double> voiced;
  std::size_t lowest = lo;
  for (std::size_t k = lo; k < hi; ++k) {
    if (!std::isnan(t.cents[k])) voiced.push_back(t.levelDb[k]);
    if (t.levelDb[k] < t.levelDb[lowest]) lowest = k;
  }
  if (voiced.empty()) return std::nullopt;
  const auto middle = voiced.begin() + static_cast<std::ptrdiff_t>(voiced.size() / 2);
  std::nth_element(voiced.begin(), middle, voiced.end());
  const double around = *middle;
  if (around - t.levelDb[lowest] < kDipDb) return std::nullopt;
  const double halfway = (around + t.levelDb[lowest]) / 2.0;
  for (std::size_t k = lowest + 1; k < hi; ++k) {
    if (t.levelDb[k] >= halfway) {
      const double a = t.levelDb[k - 1], b = t.levelDb[k];
      const double share = b > a ? (halfway - a) / (b - a) : 1.0;
      return t.seconds[k - 1] + share * (t.seconds[k] - t.seconds[k - 1]);
    }
  }
  return std::nullopt;
}

// Frames of [from, to) at the previous swara's pitch, in seconds.
double PreviousPitchSeconds(const VoicedTrack& t, double from, double to, double current,
                            double previous) {
  double held = 0.0;
  for (std::size_t k = FirstAtOrAfter(t, from); k < t.seconds.size() && t.seconds[k] < to; ++k) {
    const bool same = std::abs(current - previous) < kSamePitchCents;
    const Side s = SideOf(t.cents[k], current, previous);
    if (s == Side::kPrevious || (same && s == Side::kCurrent)) held += t.hopSeconds;
  }
  return held;
}

}  // namespace

std::vector<SwaraOnset> FindOnsets(const std::vector<ExpectedSwara>& swaras,
                                   const std::vector<double>& targetCents, const VoicedTrack& track,
                                   double heldAfterSeconds) {
  std::vector<SwaraOnset> onsets(swaras.size());
  const double none = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < swaras.size(); ++i) {
    const ExpectedSwara& s = swaras[i];
    const bool follows = i > 0 && std::abs(swaras[i - 1].onsetSeconds +
                                           swaras[i - 1].lengthSeconds - s.onsetSeconds) < 1e-3;
    const double previous = follows ? targetCents[i - 1] : none;
    const double before = follows ? swaras[i - 1].lengthSeconds : s.lengthSeconds;
    double from = s.onsetSeconds - 0.75 * before;
    if (i > 0) {
      const double previousEntry = onsets[i - 1].seconds.value_or(swaras[i - 1].onsetSeconds);
      from = std::max(from, previousEntry + 0.25 * swaras[i - 1].lengthSeconds);
    }
    const bool same = follows && std::abs(targetCents[i] - previous) < kSamePitchCents;
    // A re-sounding is looked for only up to the middle of the swara: later
    // comes the dip that sounds the next one.
    const double to = s.onsetSeconds + (same ? 0.5 : 0.75) * s.lengthSeconds;
    const std::size_t lo = FirstAtOrAfter(track, from);
    const std::size_t hi = std::max(lo, FirstAtOrAfter(track, to));
    onsets[i].seconds =
        same ? DipEntry(track, lo, hi) : PitchEntry(track, lo, hi, targetCents[i], previous);
    if (!follows) continue;
    const double heldUntil = onsets[i].seconds.value_or(s.onsetSeconds + s.lengthSeconds);
    const double held =
        PreviousPitchSeconds(track, s.onsetSeconds, heldUntil, targetCents[i], previous);
    onsets[i].previousHeld = heldUntil - s.onsetSeconds > heldAfterSeconds &&
                             held > std::min(heldAfterSeconds, 0.5 * (heldUntil - s.onsetSeconds));
  }
  return onsets;
}

}  // namespace nadavex::varisai
