/*
 * Turns drone audio into single figures that tests and reports can compare with limits. Most
 * functions cut the signal into short windows, take a level or spectrum of each, and reduce the
 * series to a range, peak, ratio or correlation. Loop measures index modulo the length, so a
 * window may run over the end into the start, while note and track measures stay within their
 * span. Nothing is kept between calls, and inputs are expected to be long enough and not silent,
 * since several results are quotients of signal energy.
 */
#include "drone_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "loudness.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"

namespace nadavex::testing {

using sounds::kSampleRate;
using sounds::TamburaString;
using sounds::TamburaStrings;

namespace {

constexpr double kRate = kSampleRate;

// Rounds to the nearest sample, so a time such as 0.03 s does not lose a sample to floating-point
// truncation.
std::size_t SamplesOf(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// Wraps past the end, so a window may start near the end of a loop. The 1e-30 floor makes silence
// read -300 dB instead of minus infinity; x and length must not be zero.
double MeanSquareDb(std::span<const double> x, std::size_t start, std::size_t length) {
  double sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const double v = x[(start + i) % x.size()];
    sum += v * v;
  }
  return 10 * std::log10(std::max(sum / static_cast<double>(length), 1e-30));
}

// Least-squares quadratic through (t, y); returns the residuals.
std::vector<double> WithoutQuadratic(const std::vector<double>& t, const std::vector<double>& y) {
  // s[k] sums t to the power k and r[k] sums y times t to the power k: all that the 3 x 3 normal
  // equations need. At least three different times are required, or the determinant is zero.
  double s[5] = {0, 0, 0, 0, 0}, r[3] = {0, 0, 0};
  for (std::size_t i = 0; i < t.size(); ++i) {
    double p = 1;
    for (int k = 0; k < 5; ++k, p *= t[i]) s[k] += p;
    r[0] += y[i];
    r[1] += y[i] * t[i];
    r[2] += y[i] * t[i] * t[i];
  }
  // Normal equations by Cramer's rule (3 x 3).
  const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  double c[3];
  // Coefficient k is the determinant with column k replaced by the right-hand side, over the plain
  // determinant.
  for (int k = 0; k < 3; ++k) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] = j == k ? r[i] : m[i][j];
    c[k] = det(a) / d;
  }
  std::vector<double> out;
  for (std::size_t i = 0; i < t.size(); ++i)
    out.push_back(y[i] - c[0] - c[1] * t[i] - c[2] * t[i] * t[i]);
  return out;
}

}  // namespace

std::vector<std::size_t> DronePluckSamples() {
  std::vector<std::size_t> plucks;
  for (const TamburaString& s : TamburaStrings()) plucks.push_back(SamplesOf(s.pluckSeconds));
  return plucks;
}

double LevelRangeDb(std::span<const double> loop) {
  const std::vector<double> weighted = AWeighted(loop, kRate, Extent::kLoop);
  const std::vector<double> levels =
      WindowLevelsDb(weighted, SamplesOf(0.4), SamplesOf(0.01), Extent::kLoop);
  const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
  return *high - *low;
}

Bloom BloomAfter(std::span<const double> band, std::size_t pluck) {
  const std::size_t window = SamplesOf(0.03), hop = SamplesOf(0.005);
  const double first = MeanSquareDb(band, pluck, window);
  // The first pass compares the opening window with itself and gives 0 dB, so the rise is never
  // negative. A band that only decays returns 0 dB at 0.015 s, the middle of that first window.
  Bloom bloom{-1e9, 0};
  for (std::size_t start = pluck; start <= pluck + SamplesOf(0.5); start += hop) {
    const double level = MeanSquareDb(band, start, window) - first;
    if (level > bloom.riseDb) {
      bloom.riseDb = level;
      bloom.peakSeconds = static_cast<double>(start - pluck + window / 2) / kRate;
    }
  }
  return bloom;
}

double BandEdgeHz(std::span<const double> loop, std::size_t at) {
  // The 2048 samples are zero-padded to 8192, which puts several bins in each 100 Hz band.
  const std::size_t window = 2048, fft = 8192;
  std::vector<double> part(window);
  for (std::size_t i = 0; i < window; ++i)
    part[i] = loop[(at + loop.size() - window / 2 + i) % loop.size()];
  const std::vector<double> spectrum = MagnitudeSpectrum(part, fft);
  const double binHz = kRate / static_cast<double>(fft);
  const double bandHz = 100.0;
  // The extra entry holds the bin at exactly half the sample rate, which would otherwise index
  // past the end.
  std::vector<double> bands(static_cast<std::size_t>(kRate / 2 / bandHz) + 1, 0.0);
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    bands[static_cast<std::size_t>(static_cast<double>(k) * binHz / bandHz)] +=
        spectrum[k] * spectrum[k];
  }
  const std::size_t from = static_cast<std::size_t>(500.0 / bandHz);
  const double strongest = *std::max_element(bands.begin() + static_cast<long>(from), bands.end());
  // The last band that passes wins, even if weaker bands lie below it. The threshold is on power,
  // so 1e-2 is 20 dB. If band 23 (2300-2400 Hz) is the last to pass, the result is its upper edge,
  // 2400 Hz.
  std::size_t top = from;
  for (std::size_t b = from; b < bands.size(); ++b) {
    if (bands[b] >= strongest * 1e-2) top = b;
  }
  return static_cast<double>(top + 1) * bandHz;
}

double PartialSwellDb(std::span<const double> note, double hz, double fromSeconds,
                      double toSeconds) {
  // Each level is a one-frequency Fourier sum under a Hann window, so hz need not fall on an FFT
  // bin. There is no wrapping: the note must hold 512 samples before the first centre and after
  // the last, and the time span must give at least three centres for the fit.
  const std::size_t window = 1024;
  std::vector<double> t, levels;
  for (std::size_t centre = SamplesOf(fromSeconds); centre <= SamplesOf(toSeconds);
       centre += SamplesOf(0.02)) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < window; ++i) {
      const std::size_t n = centre - window / 2 + i;
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / window);
      sum += w * note[n] *
             std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(n) / kRate);
    }
    t.push_back(static_cast<double>(centre) / kRate);
    levels.push_back(20 * std::log10(std::abs(sum) + 1e-30));
  }
  // The levels have no absolute reference; the quadratic's constant term absorbs the offset,
  // leaving only the movement round the decay.
  const std::vector<double> residual = WithoutQuadratic(t, levels);
  const auto [low, high] = std::minmax_element(residual.begin(), residual.end());
  return *high - *low;
}

double SeamResidualRatio(std::span<const double> loop) {
  // Samples 0 to 31 are those whose 32-sample history reaches back over the wrap, so the order
  // also sets which residuals count as the seam.
  const int order = 32;
  const std::size_t n = loop.size();
  // Circular autocorrelation, then Levinson-Durbin.
  std::vector<double> r(order + 1, 0.0);
  for (int lag = 0; lag <= order; ++lag) {
    for (std::size_t i = 0; i < n; ++i)
      r[static_cast<std::size_t>(lag)] += loop[i] * loop[(i + static_cast<std::size_t>(lag)) % n];
  }
  std::vector<double> a(order + 1, 0.0), previous;
  a[0] = 1;
  double error = r[0];
  for (int i = 1; i <= order; ++i) {
    double acc = r[static_cast<std::size_t>(i)];
    for (int j = 1; j < i; ++j)
      acc += a[static_cast<std::size_t>(j)] * r[static_cast<std::size_t>(i - j)];
    const double k = -acc / error;
    // The update reads coefficients i - j while writing j, so it needs the values from before this
    // step.
    previous = a;
    for (int j = 1; j < i; ++j)
      a[static_cast<std::size_t>(j)] += k * previous[static_cast<std::size_t>(i - j)];
    a[static_cast<std::size_t>(i)] = k;
    error *= 1 - k * k;
  }
  // The ordinary residuals are ranked so that a few sharp plucks do not set the scale. With 10000
  // of them, index 9989 is taken and the ten largest are passed over.
  std::vector<double> inside;
  double atWrap = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double e = 0;
    for (int j = 0; j <= order; ++j)
      e += a[static_cast<std::size_t>(j)] * loop[(i + n - static_cast<std::size_t>(j)) % n];
    if (i < static_cast<std::size_t>(order)) {
      atWrap = std::max(atWrap, std::abs(e));
    } else {
      inside.push_back(std::abs(e));
    }
  }
  std::sort(inside.begin(), inside.end());
  return atWrap / inside[static_cast<std::size_t>(0.999 * static_cast<double>(inside.size() - 1))];
}

// The mean is not removed, and both energies cover only the overlapping part, so a shift of 0
// gives 1. The shift must be shorter than the track.
double ShiftedCorrelation(std::span<const double> track, std::size_t shift) {
  double xy = 0, xx = 0, yy = 0;
  for (std::size_t i = 0; i + shift < track.size(); ++i) {
    xy += track[i] * track[i + shift];
    xx += track[i] * track[i];
    yy += track[i + shift] * track[i + shift];
  }
  return xy / std::sqrt(xx * yy);
}

double QuietestWindowDb(std::span<const double> track, double rate) {
  // The window follows the rate argument, not kRate, so the track may have another sample rate.
  // Half-overlapping windows keep a short gap from being hidden across a window boundary.
  const auto window = static_cast<std::size_t>(std::lround(0.01 * rate));
  const std::vector<double> levels = WindowLevelsDb(track, window, window / 2, Extent::kOnce);
  return *std::min_element(levels.begin(), levels.end()) - 20 * std::log10(Rms(track) / 32768.0);
}

}  // namespace nadavex::testing

namespace nadavex::testing {

LongTermSpectrum MeasureLongTermSpectrum(std::span<const double> loop) {
  constexpr std::size_t kWindow = 2048;
  // Power is summed and not averaged: both results are ratios, so the number of windows cancels
  // out.
  std::vector<double> power(kWindow / 2 + 1, 0.0);
  std::vector<double> part(kWindow);
  for (std::size_t at = 0; at < loop.size(); at += kWindow / 2) {
    for (std::size_t k = 0; k < kWindow; ++k) part[k] = loop[(at + k) % loop.size()];
    const std::vector<double> m = MagnitudeSpectrum(part, kWindow);
    for (std::size_t k = 0; k < power.size(); ++k) power[k] += m[k] * m[k];
  }
  const double binHz = sounds::kSampleRate / static_cast<double>(kWindow);
  double weighted = 0, total = 0, aTotal = 0, aBright = 0;
  // Bin 0 is skipped because a constant offset has no pitch and A-weighting has no finite level at
  // 0 Hz. Only the bright share uses the weighted power; the centroid uses the plain power.
  for (std::size_t k = 1; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    weighted += hz * power[k];
    total += power[k];
    const double a = power[k] * std::pow(10.0, AWeightingDb(hz) / 10.0);
    aTotal += a;
    if (hz >= 2000.0 && hz <= 5000.0) aBright += a;
  }
  return {aBright / aTotal, weighted / total};
}

Formant FormantAt(std::span<const double> note, double hz, double seconds) {
  constexpr std::size_t kWindow = 2048;
  const auto centre = static_cast<std::size_t>(seconds * sounds::kSampleRate);
  // Zeros mean that the window does not fit inside the note, or, further down, that fewer than
  // three partials were found.
  if (centre < kWindow / 2 || centre + kWindow / 2 > note.size()) return {0, 0};
  const std::vector<double> m =
      MagnitudeSpectrum(note.subspan(centre - kWindow / 2, kWindow), kWindow);
  const double binHz = sounds::kSampleRate / static_cast<double>(kWindow);
  std::vector<double> partialHz, partialDb;
  // hz must be positive or this loop has no end. At 200 Hz it keeps the partials from 600 to 5000
  // Hz.
  for (int h = 1; h * hz <= 5000.0; ++h) {
    const double f = h * hz;
    if (f < 500.0) continue;
    // Searching a quarter of the spacing either side allows for a slightly mistuned partial
    // without reaching its neighbour: 550 to 650 Hz for the 600 Hz partial of a 200 Hz note.
    const auto low = static_cast<std::size_t>((f - hz / 4) / binHz);
    const auto high = static_cast<std::size_t>((f + hz / 4) / binHz) + 1;
    double peak = 0;
    for (std::size_t k = low; k <= high && k < m.size(); ++k) peak = std::max(peak, m[k]);
    partialHz.push_back(f);
    partialDb.push_back(20.0 * std::log10(std::max(peak, 1e-12)));
  }
  if (partialDb.size() < 3) return {0, 0};
  // nth_element reorders its input, so it works on a copy; partialDb must stay matched to
  // partialHz.
  std::vector<double> sorted = partialDb;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                   sorted.end());
  const double median = sorted[sorted.size() / 2];
  // The envelope smoothed over a sixth of an octave round each partial.
  std::vector<double> smooth(partialHz.size());
  // Powers are averaged, not decibels, and count is at least 1 because a partial is its own
  // neighbour. At 200 Hz spacing the 4000 Hz partial is averaged with 3800 and 4200, while the 600
  // Hz one stands alone.
  for (std::size_t i = 0; i < partialHz.size(); ++i) {
    double sum = 0;
    int count = 0;
    for (std::size_t j = 0; j < partialHz.size(); ++j) {
      if (std::abs(std::log2(partialHz[j] / partialHz[i])) <= 1.0 / 12.0) {
        sum += std::pow(10.0, partialDb[j] / 10.0);
        ++count;
      }
    }
    smooth[i] = 10.0 * std::log10(sum / count);
  }
  // A formant is a peak of that envelope, higher than a third of an octave
  // either side of it (a plain fall with frequency has none).
  Formant best{0, -200};
  for (std::size_t i = 0; i < partialHz.size(); ++i) {
    bool peak = true;
    for (std::size_t j = 0; j < partialHz.size(); ++j) {
      const double octaves = std::abs(std::log2(partialHz[j] / partialHz[i]));
      if (j != i && octaves <= 1.0 / 3.0 && smooth[j] > smooth[i]) peak = false;
    }
    // Partials within a sixth of an octave of either end are refused, because an end can look like
    // a peak merely for want of neighbours beyond it. If none qualifies, the result keeps 0 Hz and
    // -200 dB.
    const bool inside = partialHz[i] / partialHz.front() > std::exp2(1.0 / 6.0) &&
                        partialHz.back() / partialHz[i] > std::exp2(1.0 / 6.0);
    if (peak && inside && smooth[i] - median > best.riseDb)
      best = {partialHz[i], smooth[i] - median};
  }
  return best;
}

}  // namespace nadavex::testing

namespace nadavex::testing {
namespace {

// Frames do not overlap, and an incomplete one at the end is dropped so that all levels cover
// equal time.
std::vector<double> FrameRms(std::span<const double> x, std::size_t frame) {
  std::vector<double> out;
  for (std::size_t at = 0; at + frame <= x.size(); at += frame)
    out.push_back(Rms(x.subspan(at, frame)));
  return out;
}

// The means are removed because envelopes are all positive and would otherwise correlate strongly
// whatever their shape.
double Correlation(std::span<const double> a, std::span<const double> b) {
  const std::size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

}  // namespace

// cycleSamples must be at least one frame long. A four-second cycle is 200 frames, so a 600-frame
// track compares two pairs; with less than two whole cycles the result stays -1.
double CycleEnvelopeCorrelation(std::span<const double> track, std::size_t cycleSamples) {
  const std::size_t frame = sounds::kSampleRate / 50;
  const std::vector<double> envelope = FrameRms(track, frame);
  const std::size_t perCycle = cycleSamples / frame;
  double worst = -1;
  for (std::size_t c = 0; (c + 2) * perCycle <= envelope.size(); ++c) {
    worst = std::max(worst, Correlation(std::span(envelope).subspan(c * perCycle, perCycle),
                                        std::span(envelope).subspan((c + 1) * perCycle, perCycle)));
  }
  return worst;
}

double WobbleShare(std::span<const double> track) {
  const std::size_t frame = sounds::kSampleRate / 100;
  std::vector<double> envelope = FrameRms(track, frame);
  double mean = 0;
  for (double v : envelope) mean += v;
  mean /= static_cast<double>(envelope.size());
  // Without this the steady level would dominate the total, and zero padding would spread it into
  // the low bins.
  for (double& v : envelope) v -= mean;
  std::size_t size = 1;
  while (size < envelope.size()) size *= 2;
  const std::vector<double> m = MagnitudeSpectrum(envelope, size);
  // The envelope has about 100 values a second. Ten seconds are padded to 1024 points, so bins are
  // 0.098 Hz apart and 4-12 Hz covers bins 41 to 122.
  const double binHz = 100.0 / static_cast<double>(size);
  double wobble = 0, total = 0;
  for (std::size_t k = 1; k < m.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    total += m[k] * m[k];
    if (hz >= 4.0 && hz <= 12.0) wobble += m[k] * m[k];
  }
  return wobble / total;
}

}  // namespace nadavex::testing
