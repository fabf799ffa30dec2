#include "drone_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "loudness.h"
#include "signal_analysis.h"
#include "sound_constants.h"
#include "tambura_drone.h"

namespace nadavex::testing {

using sounds::kSampleRate;
using sounds::TamburaString;
using sounds::TamburaStrings;

namespace {

constexpr double kRate = kSampleRate;

std::size_t SamplesOf(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kRate));
}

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
  const std::size_t window = 2048, fft = 8192;
  std::vector<double> part(window);
  for (std::size_t i = 0; i < window; ++i)
    part[i] = loop[(at + loop.size() - window / 2 + i) % loop.size()];
  const std::vector<double> spectrum = MagnitudeSpectrum(part, fft);
  const double binHz = kRate / static_cast<double>(fft);
  const double bandHz = 100.0;
  std::vector<double> bands(static_cast<std::size_t>(kRate / 2 / bandHz) + 1, 0.0);
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    bands[static_cast<std::size_t>(static_cast<double>(k) * binHz / bandHz)] +=
        spectrum[k] * spectrum[k];
  }
  const std::size_t from = static_cast<std::size_t>(500.0 / bandHz);
  const double strongest = *std::max_element(bands.begin() + static_cast<long>(from), bands.end());
  std::size_t top = from;
  for (std::size_t b = from; b < bands.size(); ++b) {
    if (bands[b] >= strongest * 1e-2) top = b;
  }
  return static_cast<double>(top + 1) * bandHz;
}

double PartialSwellDb(std::span<const double> note, double hz, double fromSeconds,
                      double toSeconds) {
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
  const std::vector<double> residual = WithoutQuadratic(t, levels);
  const auto [low, high] = std::minmax_element(residual.begin(), residual.end());
  return *high - *low;
}

double SeamResidualRatio(std::span<const double> loop) {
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
    previous = a;
    for (int j = 1; j < i; ++j)
      a[static_cast<std::size_t>(j)] += k * previous[static_cast<std::size_t>(i - j)];
    a[static_cast<std::size_t>(i)] = k;
    error *= 1 - k * k;
  }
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
  const auto window = static_cast<std::size_t>(std::lround(0.01 * rate));
  const std::vector<double> levels = WindowLevelsDb(track, window, window / 2, Extent::kOnce);
  return *std::min_element(levels.begin(), levels.end()) - 20 * std::log10(Rms(track) / 32768.0);
}

}  // namespace nadavex::testing
