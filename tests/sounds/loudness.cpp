#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace nadavex::testing {
namespace {

constexpr double kPi = std::numbers::pi;

struct Biquad {
  double b0, b1, b2, a1, a2;  // a0 normalised to 1
};

// The two K-weighting stages from their analogue prototypes (a high shelf
// and a high pass), by the bilinear transform warped at each corner, so
// that they hold at any rate.
std::vector<Biquad> KWeightingStages(double rate) {
  std::vector<Biquad> stages;
  {
    const double gainDb = 3.999843853973347, q = 0.7071752369554196, hz = 1681.974450955533;
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double k = std::tan(kPi * hz / rate), a0 = 1 + k / q + k * k;
    stages.push_back({(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                      (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
                      (1 - k / q + k * k) / a0});
  }
  {
    const double q = 0.5003270373238773, hz = 38.13547087602444;
    const double k = std::tan(kPi * hz / rate), a0 = 1 + k / q + k * k;
    stages.push_back({1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0});
  }
  return stages;
}

std::vector<double> RunBiquads(std::span<const double> x, const std::vector<Biquad>& stages,
                               Extent extent) {
  std::vector<double> y(x.begin(), x.end());
  for (const Biquad& f : stages) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // A loop is run twice so the filter has settled when the kept pass starts.
    const int passes = extent == Extent::kLoop ? 2 : 1;
    std::vector<double> in = y;
    for (int pass = 0; pass < passes; ++pass) {
      for (std::size_t n = 0; n < in.size(); ++n) {
        const double v = f.b0 * in[n] + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
        x2 = x1;
        x1 = in[n];
        y2 = y1;
        y1 = v;
        y[n] = v;
      }
    }
  }
  return y;
}

// A zero-phase filter of 2 * half + 1 taps whose response samples `gain`
// (linear, of Hz) on a fine grid, Hann-windowed.
std::vector<double> SampledFilter(const std::function<double(double)>& gain, double rate,
                                  int half) {
  const int grid = 8192;
  std::vector<double> g(grid / 2 + 1);
  for (int k = 0; k <= grid / 2; ++k) g[static_cast<std::size_t>(k)] = gain(k * rate / grid);
  std::vector<double> taps(static_cast<std::size_t>(2 * half + 1));
  for (int n = -half; n <= half; ++n) {
    double sum = g[0] + g[grid / 2] * (n % 2 == 0 ? 1.0 : -1.0);
    for (int k = 1; k < grid / 2; ++k) {
      sum += 2 * g[static_cast<std::size_t>(k)] * std::cos(2 * kPi * k * n / grid);
    }
    const double window = 0.5 + 0.5 * std::cos(kPi * n / (half + 1));
    taps[static_cast<std::size_t>(n + half)] = sum / grid * window;
  }
  return taps;
}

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
  return 20 * std::log10(std::max(ra, 1e-30)) + 2.0;
}

std::vector<double> KWeighted(std::span<const double> x, double rate, Extent extent) {
  return RunBiquads(x, KWeightingStages(rate), extent);
}

std::vector<double> AWeighted(std::span<const double> x, double rate, Extent extent) {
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

double LoudnessLufs(std::span<const double> x, double rate, Extent extent) {
  const std::vector<double> y = KWeighted(x, rate, extent);
  double sum = 0;
  for (double v : y) sum += (v / 32768.0) * (v / 32768.0);
  return -0.691 + 10 * std::log10(std::max(sum / static_cast<double>(y.size()), 1e-30));
}

std::vector<double> WindowLevelsDb(std::span<const double> x, std::size_t window, std::size_t hop,
                                   Extent extent) {
  const std::size_t n = x.size();
  std::vector<double> prefix(2 * n + 1, 0.0);
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const double v = x[i % n] / 32768.0;
    prefix[i + 1] = prefix[i] + v * v;
  }
  std::vector<double> levels;
  const std::size_t last = extent == Extent::kLoop ? n : (n >= window ? n - window + 1 : 0);
  for (std::size_t start = 0; start < last; start += hop) {
    const double meanSquare =
        (prefix[start + window] - prefix[start]) / static_cast<double>(window);
    levels.push_back(10 * std::log10(std::max(meanSquare, 1e-30)));
  }
  return levels;
}

}  // namespace nadavex::testing
