/*
 * Measures loudness and level of signals held at 16-bit scale. LUFS figures come from libebur128
 * through Meter, the integrated one by gating the momentary ones; weighted and band-limited
 * signals come from sampled filters run through Convolve. Extent decides whether a signal's ends
 * join up as a loop or have silence around them. Floors keep silent input finite, so results can
 * be compared and averaged.
 */
#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace nadavex::testing {
namespace {

constexpr double kPi = std::numbers::pi;

// One meter for every loudness figure: libebur128's, for mono 16-bit
// samples at `rate` (full scale 32768).
struct Meter {
  // The window has to be at least as long as the one later asked for, so LoudnessLufs passes its
  // whole signal's length. A failed init leaves state null, which callers check before Add.
  Meter(double rate, int mode, std::size_t windowMs = 400)
      : state(ebur128_init(1, static_cast<unsigned long>(rate), mode)) {
    if (state != nullptr) ebur128_set_max_window(state, static_cast<unsigned long>(windowMs));
  }
  ~Meter() {
    if (state != nullptr) ebur128_destroy(&state);
  }
  // A copy would destroy the same state twice.
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  void Add(std::span<const double> x) {
    std::vector<double> scaled(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) scaled[i] = x[i] / 32768.0;
    ebur128_add_frames_double(state, scaled.data(), scaled.size());
  }
  ebur128_state* state;
};

// Silence measures as minus infinity, and a failed call leaves the caller's -HUGE_VAL in place;
// both become -200.
double Finite(double lufs) {
  return std::isfinite(lufs) ? lufs : -200.0;
}

}  // namespace

// Ungated. The length is cut to whole milliseconds, so 16537 samples at 11025 Hz are measured over
// 1499 ms; under 1 ms the answer is -200.
double LoudnessLufs(std::span<const double> x, double rate, Extent extent) {
  // The whole signal as one window (whole milliseconds of it); a loop is
  // measured on its second pass, its filters settled as if it had always
  // been playing.
  const auto ms = static_cast<std::size_t>(1000.0 * static_cast<double>(x.size()) / rate);
  Meter meter(rate, EBUR128_MODE_M, ms);
  if (meter.state == nullptr || ms == 0) return -200.0;
  if (extent == Extent::kLoop) meter.Add(x);
  meter.Add(x);
  double lufs = -HUGE_VAL;
  ebur128_loudness_window(meter.state, static_cast<unsigned long>(ms), &lufs);
  return Finite(lufs);
}

// One value per full 400 ms window, each a hop after the last. One second at 11025 Hz with a hop
// of 1102 gives 7 values; a signal shorter than a window gives none.
std::vector<double> MomentaryLoudnessLufs(std::span<const double> x, double rate, std::size_t hop) {
  Meter meter(rate, EBUR128_MODE_M);
  std::vector<double> out;
  const auto window = static_cast<std::size_t>(std::lround(0.4 * rate));
  if (meter.state == nullptr || hop == 0 || x.size() < window) return out;
  meter.Add(x.first(window));
  for (std::size_t end = window;; end += hop) {
    double lufs = -HUGE_VAL;
    ebur128_loudness_momentary(meter.state, &lufs);
    out.push_back(Finite(lufs));
    // Checked before subspan, which must not reach past the end; a tail shorter than a hop goes
    // unmeasured.
    if (end + hop > x.size()) break;
    meter.Add(x.subspan(end, hop));
  }
  return out;
}

double IntegratedLoudnessLufs(std::span<const double> x, double rate) {
  // The gating blocks are libebur128's momentary windows, a quarter of a
  // window apart from the signal's start, every one inside the signal.
  const std::vector<double> blocks =
      MomentaryLoudnessLufs(x, rate, static_cast<std::size_t>(std::lround(0.4 * rate)) / 4);
  // Averages power, not decibels, over the blocks above the gate. Blocks at -20 and -40 average
  // about -23, which puts the second gate near -33; the -40 block drops out and the result is -20.
  auto gatedMean = [&](double gate) {
    double sum = 0.0;
    std::size_t count = 0;
    for (double lufs : blocks) {
      if (lufs > gate) sum += std::pow(10.0, (lufs + 0.691) / 10.0), ++count;
    }
    return count > 0 ? -0.691 + 10.0 * std::log10(sum / static_cast<double>(count)) : -200.0;
  };
  const double absolute = gatedMean(-70.0);
  return absolute <= -200.0 ? -200.0 : gatedMean(absolute - 10.0);
}

namespace {

// A zero-phase filter of 2 * half + 1 taps whose response samples `gain`
// (linear, of Hz) on a fine grid, Hann-windowed.
std::vector<double> SampledFilter(const std::function<double(double)>& gain, double rate,
                                  int half) {
  const int grid = 8192;
  std::vector<double> g(grid / 2 + 1);
  for (int k = 0; k <= grid / 2; ++k) g[static_cast<std::size_t>(k)] = gain(k * rate / grid);
  std::vector<double> taps(static_cast<std::size_t>(2 * half + 1));
  for (int n = -half; n <= half; ++n) {
    // An inverse DFT of a real, even response: 0 Hz and the Nyquist bin count once, every bin
    // between them twice for its mirror image.
    double sum = g[0] + g[grid / 2] * (n % 2 == 0 ? 1.0 : -1.0);
    for (int k = 1; k < grid / 2; ++k) {
      sum += 2 * g[static_cast<std::size_t>(k)] * std::cos(2 * kPi * k * n / grid);
    }
    // Dividing by half + 1 keeps the end taps above zero.
    const double window = 0.5 + 0.5 * std::cos(kPi * n / (half + 1));
    taps[static_cast<std::size_t>(n + half)] = sum / grid * window;
  }
  return taps;
}

// The taps are centred on each sample, so the output lines up with the input and has its length.
// Outside a signal played once, samples count as zero.
std::vector<double> Convolve(std::span<const double> x, const std::vector<double>& taps,
                             Extent extent) {
  const auto size = static_cast<long>(x.size());
  const long half = static_cast<long>(taps.size() / 2);
  std::vector<double> y(x.size(), 0.0);
  for (long n = 0; n < size; ++n) {
    double sum = 0;
    for (long m = -half; m <= half; ++m) {
      long i = n - m;
      if (extent == Extent::kLoop) {
        // The remainder of a negative index is negative, hence the second step: with size 10, -3
        // becomes 7.
        i = ((i % size) + size) % size;
      } else if (i < 0 || i >= size) {
        continue;
      }
      sum += taps[static_cast<std::size_t>(m + half)] * x[static_cast<std::size_t>(i)];
    }
    y[static_cast<std::size_t>(n)] = sum;
  }
  return y;
}

}  // namespace

double AWeightingDb(double hz) {
  const double f2 = hz * hz;
  const double ra = 12194.0 * 12194.0 * f2 * f2 /
                    ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                     (f2 + 12194.0 * 12194.0));
  // The 2 dB bring 1 kHz to about 0 dB. The floor keeps the logarithm finite at 0 Hz, which
  // SampledFilter does ask for.
  return 20 * std::log10(std::max(ra, 1e-30)) + 2.0;
}

std::vector<double> AWeighted(std::span<const double> x, double rate, Extent extent) {
  // Built once, at the first call's rate, and then reused, so all calls must share one rate; the
  // two band filters below work the same way.
  static const std::vector<double> taps =
      SampledFilter([](double hz) { return std::pow(10.0, AWeightingDb(hz) / 20.0); }, rate, 1024);
  return Convolve(x, taps, extent);
}

std::vector<double> BrightBand(std::span<const double> x, double rate, Extent extent) {
  static const std::vector<double> taps =
      SampledFilter([](double hz) { return hz >= 2000.0 && hz <= 4500.0 ? 1.0 : 0.0; }, rate, 128);
  return Convolve(x, taps, extent);
}

std::vector<double> UpperBand(std::span<const double> x, double rate, Extent extent) {
  static const std::vector<double> taps =
      SampledFilter([](double hz) { return hz >= 1000.0 && hz <= 5000.0 ? 1.0 : 0.0; }, rate, 128);
  return Convolve(x, taps, extent);
}

// Differences of running sums give each window's power without adding it up again. The sums cover
// the signal twice so that loop windows can run past the end; the window must be no longer than
// the signal there, and hop must be above zero.
std::vector<double> WindowLevelsDb(std::span<const double> x, std::size_t window, std::size_t hop,
                                   Extent extent) {
  const std::size_t n = x.size();
  std::vector<double> prefix(2 * n + 1, 0.0);
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const double v = x[i % n] / 32768.0;
    prefix[i + 1] = prefix[i] + v * v;
  }
  std::vector<double> levels;
  // With 10 samples, a window of 4 and a hop of 3, a single pass starts at 0, 3 and 6; a loop adds
  // 9, covering samples 9, 0, 1 and 2.
  const std::size_t last = extent == Extent::kLoop ? n : (n >= window ? n - window + 1 : 0);
  for (std::size_t start = 0; start < last; start += hop) {
    const double meanSquare =
        (prefix[start + window] - prefix[start]) / static_cast<double>(window);
    levels.push_back(10 * std::log10(std::max(meanSquare, 1e-30)));
  }
  return levels;
}

}  // namespace nadavex::testing
