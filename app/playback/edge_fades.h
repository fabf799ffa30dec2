#pragma once

#include <cstdint>
#include <span>

namespace nadavex {

// The rendered sound starts and ends wherever the drone and the note happen
// to be; played as it is, both edges click. Before a buffer is queued its
// first samples are faded in over 5 ms and its last over a 100 ms release,
// so a sustained note is damped rather than cut: with n samples in the play,
// Fin = min(55, n / 4) and Fout = min(1100, n / 4),
// s[i] * (i + 1) / (Fin + 1) for the first Fin samples and
// s[n-1-j] * (j + 1) / (Fout + 1) for the last Fout, in 32-bit integers with
// division truncating toward zero. The synthesis library's output itself is
// left as it is; only what reaches the device is shaped.
inline constexpr int32_t kFadeInSamples = 55;
inline constexpr int32_t kFadeOutSamples = 1100;

// Shapes both edges of a play held in one buffer.
void ApplyEdgeFades(std::span<int16_t> play);

// Shapes the part of a play's edges that falls in `piece`, which begins
// `offset` samples into a play of `total` samples: a play rendered in
// pieces ends up as if it had been shaped whole.
void ApplyEdgeFades(std::span<int16_t> piece, int64_t offset, int64_t total);

}  // namespace nadavex
