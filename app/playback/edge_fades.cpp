/*
 * Scales the first and last samples of a play in place with linear ramps. The one-argument form
 * treats its buffer as a whole play; the other works in play positions, so that each piece gets
 * just its share of the ramps.
 */
#include "playback/edge_fades.h"

#include <algorithm>

namespace nadavex {
namespace {

int16_t Scaled(int16_t sample, int32_t step, int32_t steps) {
  // |sample| * steps stays below 2^31: 32768 * (kFadeOutSamples + 1).
  return static_cast<int16_t>(static_cast<int32_t>(sample) * step / steps);
}

}  // namespace

void ApplyEdgeFades(std::span<int16_t> play) {
  ApplyEdgeFades(play, 0, static_cast<int64_t>(play.size()));
}

void ApplyEdgeFades(std::span<int16_t> piece, int64_t offset, int64_t total) {
  // A quarter of the play at most, so the two ramps never overlap: 100 samples give 25 each, and
  // fewer than 4 give none.
  const auto fadeIn = static_cast<int32_t>(std::min<int64_t>(kFadeInSamples, total / 4));
  const auto fadeOut = static_cast<int32_t>(std::min<int64_t>(kFadeOutSamples, total / 4));
  const auto size = static_cast<int64_t>(piece.size());
  // Fade-in: play positions 0 to fadeIn - 1.
  for (int64_t i = std::max<int64_t>(0, offset); i < std::min<int64_t>(fadeIn, offset + size);
       ++i) {
    int16_t& s = piece[static_cast<std::size_t>(i - offset)];
    // The factors run from 1/56 to 55/56 for a full fade-in, so the first sample is quiet but not
    // forced to zero.
    s = Scaled(s, static_cast<int32_t>(i + 1), fadeIn + 1);
  }
  // Release: play position total - 1 - j for j from 0 to fadeOut - 1.
  for (int64_t p = std::max<int64_t>(total - fadeOut, offset);
       p < std::min<int64_t>(total, offset + size); ++p) {
    // j counts back from the play's last sample. With total 10000 the release starts at 8900,
    // where j is 1099 and the factor 1100/1101; a piece of 1000 samples at offset 8000 fades only
    // its last 100.
    const int64_t j = total - 1 - p;
    int16_t& s = piece[static_cast<std::size_t>(p - offset)];
    s = Scaled(s, static_cast<int32_t>(j + 1), fadeOut + 1);
  }
}

}  // namespace nadavex
