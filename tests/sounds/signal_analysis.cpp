/*
 * Measures sampled signals: spectra, pitch, harmonic content and levels. One group of functions
 * works from a Hann-windowed FFT, which the pitch search and the centroid share. The other fits
 * harmonics by least squares, with the caller giving the phase in cycles at each sample index, so
 * the fit follows the pitch as it was rendered. The functions keep no state between calls and
 * leave their input unchanged.
 */
#include "signal_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace nadavex::testing {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Unscaled forward radix-2 transform; the size must be a power of two, which NextPowerOfTwo
// provides.
void FftInPlace(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the input in bit-reversed order. j counts with its carry running down from the top bit:
  // for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being
  // swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -kTwoPi / static_cast<double>(len);
    for (std::size_t start = 0; start < n; start += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
        const std::complex<double> u = a[start + k];
        const std::complex<double> v = a[start + k + len / 2] * w;
        a[start + k] = u + v;
        a[start + k + len / 2] = u - v;
      }
    }
  }
}

// Symmetric window with zeros at both ends: size 5 gives 0, 0.5, 1, 0.5, 0. A size of 1 would
// divide by zero.
double Hann(std::size_t n, std::size_t size) {
  if (size < 2) return 1.0;
  return 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(n) / static_cast<double>(size - 1));
}

std::size_t NextPowerOfTwo(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// |windowed transform| at an arbitrary frequency.
double WindowedMagnitude(std::span<const double> x, double rate, double hz) {
  std::complex<double> sum = 0.0;
  // Uses the same window and scale as MagnitudeSpectrum, so at a bin's frequency the two agree;
  // between bins it costs a full pass over the samples.
  const double step = -kTwoPi * hz / rate;
  for (std::size_t n = 0; n < x.size(); ++n) {
    sum += x[n] * Hann(n, x.size()) * std::polar(1.0, step * static_cast<double>(n));
  }
  return std::abs(sum);
}

}  // namespace

std::vector<double> ToDouble(std::span<const std::int16_t> samples) {
  return {samples.begin(), samples.end()};
}

std::vector<double> MagnitudeSpectrum(std::span<const double> samples, std::size_t fftSize) {
  // The window spans the samples, not the zero padding after them. An fftSize below the sample
  // count is raised to it, then rounded up: 1000 samples with fftSize 3000 give 4096 points and
  // 2049 bins, 0 Hz to Nyquist.
  std::vector<std::complex<double>> a(NextPowerOfTwo(std::max(fftSize, samples.size())));
  for (std::size_t n = 0; n < samples.size(); ++n) a[n] = samples[n] * Hann(n, samples.size());
  FftInPlace(a);
  std::vector<double> magnitude(a.size() / 2 + 1);
  for (std::size_t k = 0; k < magnitude.size(); ++k) magnitude[k] = std::abs(a[k]);
  return magnitude;
}

double StrongestPartialHz(std::span<const double> samples, double rate, double lowHz,
                          double highHz) {
  // Padding to at least four times the length sets the bins closer than the width of a spectral
  // peak, so the best bin lies near its top.
  const std::size_t size = NextPowerOfTwo(samples.size() * 4);
  const std::vector<double> magnitude = MagnitudeSpectrum(samples, size);
  const double binHz = rate / static_cast<double>(size);
  // Starting at bin 1 leaves out the constant, and stopping one short of the last bin leaves a
  // neighbour on each side of the best one.
  const auto first = static_cast<std::size_t>(std::max(1.0, std::ceil(lowHz / binHz)));
  const auto last = std::min(magnitude.size() - 2, static_cast<std::size_t>(highHz / binHz));
  std::size_t best = first;
  for (std::size_t k = first; k <= last; ++k) {
    if (magnitude[k] > magnitude[best]) best = k;
  }
  // Golden-section search for the maximum within a bin either side.
  double a = (static_cast<double>(best) - 1.0) * binHz;
  double b = (static_cast<double>(best) + 1.0) * binHz;
  // With this ratio one inner point of the old bracket is also an inner point of the new one, so
  // each pass needs just one new magnitude and shrinks the bracket to 0.618 of its width.
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = WindowedMagnitude(samples, rate, c), fd = WindowedMagnitude(samples, rate, d);
  for (int i = 0; i < 60 && b - a > 1e-7; ++i) {
    if (fc > fd) {
      b = d, d = c, fd = fc;
      c = b - g * (b - a);
      fc = WindowedMagnitude(samples, rate, c);
    } else {
      a = c, c = d, fc = fd;
      d = a + g * (b - a);
      fd = WindowedMagnitude(samples, rate, d);
    }
  }
  return (a + b) / 2.0;
}

double HarmonicResidue(std::span<const double> samples, double rate, double fundamentalHz,
                       const std::function<double(std::size_t)>& cyclesAt) {
  const std::size_t m = samples.size();
  // Counts harmonics strictly below Nyquist: 200 Hz at 11025 Hz gives ceil(27.56) - 1 = 27, hence
  // 109 columns.
  const int harmonics = static_cast<int>(std::ceil(rate / 2.0 / fundamentalHz)) - 1;
  const std::size_t p = 1 + 4 * static_cast<std::size_t>(std::max(harmonics, 0));
  // With no more samples than unknowns a fit would prove nothing, so the whole energy counts as
  // residue.
  if (m <= p) return 1.0;
  // Column-major design matrix: constant, then per harmonic cos, sin and
  // their products with time (centred, -1 to 1) for a linear amplitude change.
  std::vector<double> a(m * p);
  for (std::size_t n = 0; n < m; ++n) {
    const double t = 2.0 * static_cast<double>(n) / static_cast<double>(m - 1) - 1.0;
    const double cycles = cyclesAt(n);
    a[n] = 1.0;
    for (int h = 1; h <= harmonics; ++h) {
      // Dropping whole turns keeps the angle small, so sine and cosine keep their precision late
      // in a long note.
      const double x = h * cycles;
      const double angle = kTwoPi * (x - std::floor(x));
      const std::size_t col = 1 + 4 * static_cast<std::size_t>(h - 1);
      a[(col + 0) * m + n] = std::cos(angle);
      a[(col + 1) * m + n] = std::sin(angle);
      a[(col + 2) * m + n] = t * std::cos(angle);
      a[(col + 3) * m + n] = t * std::sin(angle);
    }
  }
  std::vector<double> y(samples.begin(), samples.end());
  double energy = 0.0;
  for (double v : y) energy += v * v;
  if (energy == 0.0) return 0.0;

  // Householder QR applied to y; the part of Q^T y below row p is the residue.
  for (std::size_t j = 0; j < p; ++j) {
    double* col = &a[j * m];
    double norm = 0.0;
    for (std::size_t i = j; i < m; ++i) norm += col[i] * col[i];
    norm = std::sqrt(norm);
    if (norm == 0.0) continue;
    // Taking the sign opposite to col[j] makes the next subtraction add magnitudes instead of
    // cancelling digits.
    const double alpha = col[j] > 0 ? -norm : norm;
    col[j] -= alpha;
    double vv = 0.0;
    for (std::size_t i = j; i < m; ++i) vv += col[i] * col[i];
    if (vv == 0.0) continue;
    auto reflect = [&](double* target) {
      double dot = 0.0;
      for (std::size_t i = j; i < m; ++i) dot += col[i] * target[i];
      const double f = 2.0 * dot / vv;
      for (std::size_t i = j; i < m; ++i) target[i] -= f * col[i];
    };
    // The column now holds the reflection vector, so only the columns to its right and y are
    // reflected.
    for (std::size_t k = j + 1; k < p; ++k) reflect(&a[k * m]);
    reflect(y.data());
  }
  double residue = 0.0;
  // Reflections preserve energy, so these rows hold what no mix of the columns can reach.
  for (std::size_t i = p; i < m; ++i) residue += y[i] * y[i];
  return residue / energy;
}

double Rms(std::span<const double> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (double s : samples) sum += s * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

double Peak(std::span<const double> samples) {
  double p = 0.0;
  for (double s : samples) p = std::max(p, std::abs(s));
  return p;
}

// For amplitude ratios; a ratio of zero gives minus infinity, which LevelDb keeps out.
double ToDb(double ratio) {
  return 20.0 * std::log10(ratio);
}

double Dbfs(double level) {
  return ToDb(level / 32768.0);
}

double SpectralCentroidHz(std::span<const double> samples, double rate) {
  const std::vector<double> magnitude = MagnitudeSpectrum(samples, samples.size());
  // Recovers the padded transform size from the bin count: 129 bins mean 256 points, even for 253
  // samples.
  const double binHz = rate / static_cast<double>(2 * (magnitude.size() - 1));
  double weighted = 0.0, total = 0.0;
  for (std::size_t k = 1; k < magnitude.size(); ++k) {
    weighted += static_cast<double>(k) * binHz * magnitude[k];
    total += magnitude[k];
  }
  return total > 0.0 ? weighted / total : 0.0;
}

double PercentileRank(std::span<const double> population, double value) {
  if (population.empty()) return 0.0;
  // Equal values do not count: 2 among {1, 2, 2, 3} ranks at 25.
  const auto below =
      std::count_if(population.begin(), population.end(), [value](double v) { return v < value; });
  return 100.0 * static_cast<double>(below) / static_cast<double>(population.size());
}

// ---- Note shape and loudness

double WindowRms(std::span<const double> samples, std::size_t start, std::size_t length) {
  if (start >= samples.size()) return 0.0;
  // A window cut off by the end is averaged over the samples it has, not over the full length.
  return Rms(samples.subspan(start, std::min(length, samples.size() - start)));
}

double LoudestWindowRms(std::span<const double> samples, std::size_t length) {
  if (samples.size() <= length) return Rms(samples);
  double sum = 0.0;
  for (std::size_t n = 0; n < length; ++n) sum += samples[n] * samples[n];
  double best = sum;
  for (std::size_t n = length; n < samples.size(); ++n) {
    // Adds the sample that enters and drops the one that leaves: length 2 over {1, 2, 3} goes from
    // 5 to 13.
    sum += samples[n] * samples[n] - samples[n - length] * samples[n - length];
    best = std::max(best, sum);
  }
  return std::sqrt(std::max(best, 0.0) / static_cast<double>(length));
}

std::vector<double> HarmonicAmplitudes(std::span<const double> samples, std::size_t start,
                                       std::size_t length, int harmonics,
                                       const std::function<double(std::size_t)>& cyclesAt) {
  // Normal equations of a cos and a sin per harmonic, solved by Gaussian
  // elimination with partial pivoting: few unknowns over a long window.
  const auto p = static_cast<std::size_t>(2 * std::max(harmonics, 0));
  // One row per unknown, with the right-hand side in the extra last column. Unknowns alternate
  // cosine and sine, harmonic by harmonic.
  std::vector<double> m(p * (p + 1), 0.0);
  std::vector<double> row(p);
  const std::size_t end = std::min(samples.size(), start + length);
  for (std::size_t n = start; n < end; ++n) {
    // The index counts from the start of samples, not of the window, so the phase stays right for
    // later windows.
    const double cycles = cyclesAt(n);
    for (int h = 1; h <= harmonics; ++h) {
      const double x = h * cycles;
      const double angle = kTwoPi * (x - std::floor(x));
      row[2 * static_cast<std::size_t>(h - 1)] = std::cos(angle);
      row[2 * static_cast<std::size_t>(h - 1) + 1] = std::sin(angle);
    }
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t j = 0; j < p; ++j) m[i * (p + 1) + j] += row[i] * row[j];
      m[i * (p + 1) + p] += row[i] * samples[n];
    }
  }
  for (std::size_t c = 0; c < p; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < p; ++r) {
      if (std::abs(m[r * (p + 1) + c]) > std::abs(m[pivot * (p + 1) + c])) pivot = r;
    }
    for (std::size_t j = 0; j <= p; ++j) std::swap(m[c * (p + 1) + j], m[pivot * (p + 1) + j]);
    const double d = m[c * (p + 1) + c];
    if (d == 0.0) continue;
    // Clearing the column above the pivot as well as below leaves a diagonal matrix, so no back
    // substitution is needed.
    for (std::size_t r = 0; r < p; ++r) {
      if (r == c) continue;
      const double f = m[r * (p + 1) + c] / d;
      for (std::size_t j = c; j <= p; ++j) m[r * (p + 1) + j] -= f * m[c * (p + 1) + j];
    }
  }
  std::vector<double> amplitudes;
  for (std::size_t h = 0; h < p / 2; ++h) {
    const double dc = m[(2 * h) * (p + 1) + 2 * h], ds = m[(2 * h + 1) * (p + 1) + 2 * h + 1];
    const double c = dc != 0.0 ? m[(2 * h) * (p + 1) + p] / dc : 0.0;
    const double s = ds != 0.0 ? m[(2 * h + 1) * (p + 1) + p] / ds : 0.0;
    // Combining both parts makes the amplitude independent of phase: 3 and 4 give 5. A part with a
    // zero pivot counts as 0, so an empty window yields zeros.
    amplitudes.push_back(std::hypot(c, s));
  }
  return amplitudes;
}

}  // namespace nadavex::testing
