// Loudness and ear-weighted levels at the program's 11025 Hz: K weighting
// (ITU-R BS.1770, its two analogue-designed stages redesigned for this rate)
// and A weighting (a linear-phase filter sampled from the analogue curve,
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

std::vector<double> KWeighted(std::span<const double> x, double rate, Extent extent);
std::vector<double> AWeighted(std::span<const double> x, double rate, Extent extent);
// The 2.0-4.5 kHz band (a short linear-phase filter, about 12 ms each side).
std::vector<double> BrightBand(std::span<const double> x, double rate, Extent extent);

// The 1-5 kHz band, the same way.
std::vector<double> UpperBand(std::span<const double> x, double rate, Extent extent);

// Ungated loudness of 16-bit samples (full scale 32768), LUFS.
double LoudnessLufs(std::span<const double> x, double rate, Extent extent);

// Mean-square level in dB re full scale of every `window`-sample stretch
// starting at multiples of `hop` (wrapping round a loop).
std::vector<double> WindowLevelsDb(std::span<const double> x, std::size_t window, std::size_t hop,
                                   Extent extent);

}  // namespace nadavex::testing
