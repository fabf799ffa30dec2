#include "practice/varisai/vibrato_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace nadavex::varisai {
namespace {

// Refits with far-off frames weighted down.
constexpr int kRobustPasses = 2;
// The refits search the rates this many steps either side of the last best.
constexpr std::size_t kRefitRates = 6;
// Frames further off the fit than this many robust spreads count for nothing.
constexpr double kRejectSpreads = 4.685;

// The sinusoid's columns: cosine and sine, and the same grown by the time
// since the swara's entry.
constexpr std::size_t kColumns = 4;

struct Fit {
  std::array<double, kColumns> depth{};
  double explained = 0.0;
};

// Solves the small symmetric system m·x = v in place; false when singular.
bool Solve(std::array<std::array<double, kColumns>, kColumns>& m, std::array<double, kColumns>& v,
           std::size_t size) {
  for (std::size_t col = 0; col < size; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < size; ++r)
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    if (std::abs(m[pivot][col]) < 1e-9) return false;
    std::swap(m[col], m[pivot]);
    std::swap(v[col], v[pivot]);
    for (std::size_t r = 0; r < size; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (std::size_t c = col; c < size; ++c) m[r][c] -= f * m[col][c];
      v[r] -= f * v[col];
    }
  }
  for (std::size_t r = 0; r < size; ++r) v[r] /= m[r][r];
  return true;
}

// The weighted least-squares fit of a level for each swara plus the
// sinusoid's columns over frames [lo, hi): each swara's weighted means are
// taken out of the columns and the pitch, which leaves a small system.
Fit FitAt(const std::vector<SteadyFrame>& frames, const std::vector<double>& weight,
          const double* cosine, const double* sine, std::size_t lo, std::size_t hi,
          std::size_t size) {
  std::array<std::array<double, kColumns>, kColumns> xx{};
  std::array<double, kColumns> xy{};
  double yy = 0.0;
  for (std::size_t k = lo; k < hi;) {
    const std::size_t swara = frames[k].swara;
    double w = 0.0, wy = 0.0, wyy = 0.0;
    std::array<double, kColumns> wx{}, wxy{};
    std::array<std::array<double, kColumns>, kColumns> wxx{};
    for (; k < hi && frames[k].swara == swara; ++k) {
      const double u = weight[k];
      const double y = frames[k].cents;
      const double grown = frames[k].sinceEntrySeconds;
      const std::array<double, kColumns> x = {cosine[k], sine[k], grown * cosine[k],
                                              grown * sine[k]};
      w += u;
      wy += u * y;
      wyy += u * y * y;
      for (std::size_t i = 0; i < size; ++i) {
        wx[i] += u * x[i];
        wxy[i] += u * x[i] * y;
        for (std::size_t j = i; j < size; ++j) wxx[i][j] += u * x[i] * x[j];
      }
    }
    if (w <= 0.0) continue;
    yy += wyy - wy * wy / w;
    for (std::size_t i = 0; i < size; ++i) {
      xy[i] += wxy[i] - wx[i] * wy / w;
      for (std::size_t j = i; j < size; ++j) xx[i][j] += wxx[i][j] - wx[i] * wx[j] / w;
    }
  }
  for (std::size_t i = 0; i < size; ++i)
    for (std::size_t j = 0; j < i; ++j) xx[i][j] = xx[j][i];
  Fit fit;
  std::array<double, kColumns> beta = xy;
  auto m = xx;
  if (yy <= 0.0 || !Solve(m, beta, size)) return fit;
  fit.depth = beta;
  for (std::size_t i = 0; i < size; ++i) fit.explained += beta[i] * xy[i];
  fit.explained /= yy;
  return fit;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}

}  // namespace

double LocalVibrato::At(double seconds, double sinceEntrySeconds) const {
  const double phase = 2.0 * std::numbers::pi * hz * seconds;
  return (cosCents + sinceEntrySeconds * cosGrowth) * std::cos(phase) +
         (sinCents + sinceEntrySeconds * sinGrowth) * std::sin(phase);
}

std::vector<LocalVibrato> FitVibrato(const std::vector<SteadyFrame>& frames, std::size_t swaraCount,
                                     const VibratoSearch& search) {
  const std::size_t columns = search.growing ? 4 : 2;
  std::vector<LocalVibrato> out(swaraCount);
  const std::size_t n = frames.size();
  if (n == 0 || search.stepHz <= 0.0) return out;
  const auto rates =
      static_cast<std::size_t>(std::floor((search.highestHz - search.lowestHz) / search.stepHz)) +
      1;
  // Every rate's columns for every frame, computed once for all the fits: a
  // frame's phase at the next rate is its phase at this one turned by a step.
  std::vector<double> cosine(rates * n), sine(rates * n);
  for (std::size_t k = 0; k < n; ++k) {
    const double turn = 2.0 * std::numbers::pi * frames[k].seconds;
    const double stepCos = std::cos(turn * search.stepHz), stepSin = std::sin(turn * search.stepHz);
    double c = std::cos(turn * search.lowestHz), sn = std::sin(turn * search.lowestHz);
    for (std::size_t r = 0; r < rates; ++r) {
      cosine[r * n + k] = c;
      sine[r * n + k] = sn;
      const double next = c * stepCos - sn * stepSin;
      sn = sn * stepCos + c * stepSin;
      c = next;
    }
  }
  // Each swara's steady part: its first and last frames.
  std::vector<std::size_t> first(swaraCount, n), last(swaraCount, n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t s = frames[k].swara;
    if (s >= swaraCount) continue;
    if (first[s] == n) first[s] = k;
    last[s] = k;
  }
  const double half = search.spanSeconds / 2.0;
  std::vector<double> taper(n, 0.0), weight(n, 0.0), residual;
  for (std::size_t s = 0; s < swaraCount; ++s) {
    if (first[s] == n) continue;
    const double centre = (frames[first[s]].seconds + frames[last[s]].seconds) / 2.0;
    // Near the take's ends the span moves inwards, so an end swara has as
    // many neighbours as any other, all on one side.
    const double spanFrom = std::max(frames.front().seconds,
                                     std::min(centre - half, frames.back().seconds - 2.0 * half));
    const double spanTo = std::min(frames.back().seconds, spanFrom + 2.0 * half);
    const double reach = std::max({centre - spanFrom, spanTo - centre, 1e-3});
    const auto lo = static_cast<std::size_t>(
        std::lower_bound(frames.begin(), frames.end(), spanFrom,
                         [](const SteadyFrame& f, double t) { return f.seconds < t; }) -
        frames.begin());
    const auto hi = static_cast<std::size_t>(
        std::upper_bound(frames.begin(), frames.end(), spanTo,
                         [](double t, const SteadyFrame& f) { return t < f.seconds; }) -
        frames.begin());
    for (std::size_t k = lo; k < hi; ++k) {
      const double c = std::cos(std::numbers::pi / 2.0 * (frames[k].seconds - centre) / reach);
      taper[k] = c * c;
      weight[k] = taper[k];
    }
    Fit best;
    std::size_t bestRate = 0;
    std::size_t rateFrom = 0, rateTo = rates;
    for (int pass = 0; pass <= kRobustPasses; ++pass) {
      best = {};
      for (std::size_t r = rateFrom; r < rateTo; ++r) {
        const Fit fit = FitAt(frames, weight, &cosine[r * n], &sine[r * n], lo, hi, columns);
        if (fit.explained > best.explained) {
          best = fit;
          bestRate = r;
        }
      }
      if (pass == kRobustPasses || best.explained <= 0.0) break;
      // Weighting down a few frames moves the best rate only a little.
      rateFrom = bestRate > kRefitRates ? bestRate - kRefitRates : 0;
      rateTo = std::min(rates, bestRate + kRefitRates + 1);
      // How far each frame lies off the fit, its swara's level aside: the
      // swara's weighted mean of what the sinusoid leaves.
      residual.assign(hi - lo, 0.0);
      const double* c = &cosine[bestRate * n];
      const double* sn = &sine[bestRate * n];
      for (std::size_t k = lo; k < hi;) {
        const std::size_t from = k;
        double w = 0.0, level = 0.0;
        for (; k < hi && frames[k].swara == frames[from].swara; ++k) {
          const double grown = frames[k].sinceEntrySeconds;
          residual[k - lo] = frames[k].cents - (best.depth[0] + grown * best.depth[2]) * c[k] -
                             (best.depth[1] + grown * best.depth[3]) * sn[k];
          w += weight[k];
          level += weight[k] * residual[k - lo];
        }
        level = w > 0.0 ? level / w : 0.0;
        for (std::size_t j = from; j < k; ++j) residual[j - lo] -= level;
      }
      std::vector<double> spread(residual.size());
      for (std::size_t j = 0; j < residual.size(); ++j) spread[j] = std::abs(residual[j]);
      const double scale = std::max(1.4826 * Median(spread), 0.5) * kRejectSpreads;
      for (std::size_t k = lo; k < hi; ++k) {
        const double x = residual[k - lo] / scale;
        const double bisquare = std::abs(x) < 1.0 ? (1.0 - x * x) * (1.0 - x * x) : 0.0;
        weight[k] = taper[k] * bisquare;
      }
    }
    const double hz = search.lowestHz + static_cast<double>(bestRate) * search.stepHz;
    const LocalVibrato found = {hz, best.depth[0], best.depth[1], best.depth[2], best.depth[3]};
    // Its depth at the middle of the swara's steady part.
    const double middle =
        (frames[first[s]].sinceEntrySeconds + frames[last[s]].sinceEntrySeconds) / 2.0;
    const double peak = std::hypot(found.cosCents + middle * found.cosGrowth,
                                   found.sinCents + middle * found.sinGrowth);
    // A best rate at the search's edge is no vibrato's: the swing lies
    // outside a singer's range, or the fit chased something else.
    const bool inside = bestRate > 0 && bestRate + 1 < rates;
    if (inside && best.explained >= search.minExplained && peak >= search.minPeakCents)
      out[s] = found;
  }
  return out;
}

}  // namespace nadavex::varisai
