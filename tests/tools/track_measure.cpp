/*
 * Measures the pitch and the onset of a note in recorded samples. Pitch comes from the lag at
 * which the sound best matches itself, first over one period and then over 2, 4, 8 and so on, each
 * result predicting the next. Onset comes from the quietest moment near the expected place.
 */
#include "track_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nadavex::testing {
namespace {

// Normalised, so loudness does not matter; silence gives 0. Reads up to x[from + count + lag - 1].
double Correlation(std::span<const int16_t> x, std::size_t from, std::size_t count,
                   std::size_t lag) {
  double product = 0, a = 0, b = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const double u = x[i];
    const double v = x[i + lag];
    product += u * v;
    a += u * u;
    b += v * v;
  }
  return a > 0 && b > 0 ? product / std::sqrt(a * b) : 0.0;
}

// The lag from `low` to `high` where the correlation of `count` samples
// peaks, between samples.
double PeakLag(std::span<const int16_t> x, std::size_t from, std::size_t count, std::size_t low,
               std::size_t high) {
  std::vector<double> r;
  // One extra lag on each side gives every candidate two neighbours; low must be at least 1.
  for (std::size_t lag = low - 1; lag <= high + 1; ++lag) {
    r.push_back(Correlation(x, from, count, lag));
  }
  std::size_t best = 1;
  for (std::size_t i = 1; i + 1 < r.size(); ++i) {
    if (r[i] > r[best]) best = i;
  }
  const double curve = r[best - 1] - 2 * r[best] + r[best + 1];
  // The top of a parabola through three points: 0.8, 1.0, 0.9 give 0.5 × -0.1 / -0.3, about 0.17
  // toward the higher neighbour.
  const double shift = curve < 0 ? 0.5 * (r[best - 1] - r[best + 1]) / curve : 0.0;
  return static_cast<double>(low - 1 + best) + shift;
}

}  // namespace

double MeasuredHz(std::span<const int16_t> x, std::size_t from, std::size_t to, double nearHz,
                  int rate) {
  const double period = rate / nearHz;
  // Searches about a semitone either side of nearHz.
  const auto low = static_cast<std::size_t>(std::floor(period / 1.06));
  const auto high = static_cast<std::size_t>(std::ceil(period * 1.06));
  const std::size_t length = to - from;
  if (low < 2 || length < 2 * high + 4) return 0.0;
  double measured = PeakLag(x, from, length - high - 2, low, high);
  // Doubling the lag each time keeps the predicted peak within a sample or
  // two of the true one, so no step mistakes one period count for another.
  for (std::size_t periods = 2;
       static_cast<double>(periods) * measured < 0.5 * static_cast<double>(length); periods *= 2) {
    const double span = static_cast<double>(periods) * measured;
    const auto spanLow = static_cast<std::size_t>(std::floor(span)) - 2;
    const auto spanHigh = static_cast<std::size_t>(std::ceil(span)) + 2;
    // Dividing by the periods divides the lag's error too.
    measured =
        PeakLag(x, from, length - spanHigh - 2, spanLow, spanHigh) / static_cast<double>(periods);
  }
  return rate / measured;
}

std::size_t MeasuredOnset(std::span<const int16_t> x, std::size_t near, int rate) {
  const auto ms = static_cast<std::size_t>(rate / 1000);
  const std::size_t from = near > 20 * ms ? near - 20 * ms : 0;
  const std::size_t to = std::min(x.size(), near + 20 * ms);
  // Starting from the quietest millisecond keeps the previous note's tail from counting as the
  // onset.
  std::size_t quietest = from;
  double least = 1e300;
  for (std::size_t i = from; i + ms <= to; ++i) {
    double energy = 0;
    for (std::size_t j = i; j < i + ms; ++j) energy += static_cast<double>(x[j]) * x[j];
    if (energy < least) {
      least = energy;
      quietest = i;
    }
  }
  int peak = 0;
  for (std::size_t i = near; i < std::min(x.size(), near + 30 * ms); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(x[i])));
  }
  for (std::size_t i = quietest; i < to; ++i) {
    // The first sample at 5 % of the peak: 400 for a peak of 8000.
    if (20 * std::abs(static_cast<int>(x[i])) >= peak) return i;
  }
  return to;
}

}  // namespace nadavex::testing
