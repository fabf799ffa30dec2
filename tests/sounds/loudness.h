// Loudness and ear-weighted levels at the program's 11025 Hz: loudness by
// libebur128 (ITU-R BS.1770 K weighting, designed by it for this rate) and
// A weighting (a linear-phase filter sampled from the analogue curve,
// exact up to Nyquist where a bilinear design would fold its 12 kHz poles).
#pragma once

#include <span>
#include <vector>

namespace nadavex::testing {

// Whether a signal is one cycle of a loop (weighted as if it had always
// been playing) or a stretch that starts from silence.
enum class Extent { kLoop, kOnce };

// The analogue A-weighting curve, 0 dB at 1 kHz.
double AWeightingDb(double hz);

std::vector<double> AWeighted(std::span<const double> x, double rate, Extent extent);
// The 2.0-4.5 kHz band (a short linear-phase filter, about 12 ms each side).
std::vector<double> BrightBand(std::span<const double> x, double rate, Extent extent);

// The 1-5 kHz band, the same way.
std::vector<double> UpperBand(std::span<const double> x, double rate, Extent extent);

// Loudness of 16-bit samples (full scale 32768) by libebur128 (ITU-R
// BS.1770 K weighting at `rate`), LUFS; -200 for silence. Ungated, over
// the whole signal:
double LoudnessLufs(std::span<const double> x, double rate, Extent extent);
// Integrated (400 ms blocks with 75 % overlap from the start, every block
// inside the signal; absolute and relative gates), a stretch from silence:
double IntegratedLoudnessLufs(std::span<const double> x, double rate);
// Momentary (400 ms windows) every `hop` samples: window i ends at 400 ms
// plus i hops.
std::vector<double> MomentaryLoudnessLufs(std::span<const double> x, double rate, std::size_t hop);

// Mean-square level in dB re full scale of every `window`-sample stretch
// starting at multiples of `hop` (wrapping round a loop).
std::vector<double> WindowLevelsDb(std::span<const double> x, std::size_t window, std::size_t hop,
                                   Extent extent);

}  // namespace nadavex::testing
