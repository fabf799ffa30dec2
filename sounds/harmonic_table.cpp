/*
 * Turns harmonic amplitudes into one period of samples and searches for phases, shared by a set's
 * tables, that keep both the peak and the start low. The period builders and PhasedSet divide by
 * the same interpolation gain, so the searches measure the waveform that is later built.
 * GentleStartSigns tries phases 0 and pi only; QuietStartPhases starts from its answer and moves
 * each phase freely. The signs or phases found must go to the matching period builder with the
 * same amplitudes and length.
 */
#include "sounds/harmonic_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "sound/deterministic_random.h"

namespace nadavex::sounds {

// The gain is about 0.41 at h = N/2 and close to 0 at h = N. Callers divide by it, so harmonics
// must stay well below the table length.
double InterpolationGain(int harmonic, int length) {
  const double x = std::numbers::pi * harmonic / length;
  // Harmonic 0 would otherwise give 0/0.
  if (x == 0.0) return 1.0;
  const double sinc = std::sin(x) / x;
  return sinc * sinc;
}

std::vector<double> HarmonicPeriod(std::span<const double> amplitudes, int length,
                                   std::span<const int> signs) {
  std::vector<double> period(static_cast<std::size_t>(std::max(length, 0)), 0.0);
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    const int h = static_cast<int>(i) + 1;
    const double sign = i < signs.size() && signs[i] < 0 ? -1.0 : 1.0;
    const double a = sign * amplitudes[i] / InterpolationGain(h, length);
    // A silent harmonic adds nothing; an empty amplitude list leaves the whole period at zero.
    if (a == 0.0) continue;
    for (int n = 0; n < length; ++n) {
      // h * n mod N keeps the argument exact and small; sample 0 is exactly 0.
      const int k = (h * n) % length;
      period[static_cast<std::size_t>(n)] += a * std::sin(2.0 * std::numbers::pi * k / length);
    }
  }
  return period;
}

namespace {

// The tables of one set as sums of cos and sin parts, so a change of phase
// costs one pass over the samples.
class PhasedSet {
 public:
  PhasedSet(const std::vector<std::vector<double>>& amplitudesPerTable, int length)
      : length_(static_cast<std::size_t>(length)) {
    // The widest table sets the row width before any row is padded. A silent stage with no
    // amplitudes becomes a row of zeros, so MeasureShape can index every harmonic of every table.
    for (const auto& a : amplitudesPerTable) harmonics_ = std::max(harmonics_, a.size());
    for (const auto& a : amplitudesPerTable) {
      std::vector<double> scaled(harmonics_, 0.0);
      for (std::size_t i = 0; i < a.size(); ++i) {
        scaled[i] = a[i] / InterpolationGain(static_cast<int>(i) + 1, length);
      }
      amplitudes_.push_back(std::move(scaled));
    }
    for (std::size_t i = 0; i < harmonics_; ++i) {
      for (std::size_t n = 0; n < length_; ++n) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(((i + 1) * n) % length_) /
                         static_cast<double>(length_);
        sin_.push_back(std::sin(x));
        cos_.push_back(std::cos(x));
      }
    }
  }
  std::size_t Harmonics() const { return harmonics_; }

  struct Shape {
    double peak = 0.0;   // the largest sample of any table
    double start = 0.0;  // the largest of the first table's samples first..last
  };
  // `phases` needs at least Harmonics() entries; `first` and `last` are inclusive. Both results
  // are magnitudes. A silent first table gives start 0, so only the peak then matters to the
  // searches.
  Shape MeasureShape(const std::vector<double>& phases, int first, int last) const {
    std::vector<double> c(harmonics_), s(harmonics_);
    for (std::size_t i = 0; i < harmonics_; ++i) {
      c[i] = std::cos(phases[i]);
      s[i] = std::sin(phases[i]);
    }
    Shape shape;
    for (std::size_t t = 0; t < amplitudes_.size(); ++t) {
      for (std::size_t n = 0; n < length_; ++n) {
        double v = 0.0;
        for (std::size_t i = 0; i < harmonics_; ++i) {
          // sin(x + p) = sin x cos p + cos x sin p, which is why only c and s depend on the phases
          // and the stored sines and cosines serve every call.
          v += amplitudes_[t][i] * (sin_[i * length_ + n] * c[i] + cos_[i * length_ + n] * s[i]);
        }
        shape.peak = std::max(shape.peak, std::abs(v));
        if (t == 0 && static_cast<int>(n) >= first && static_cast<int>(n) <= last) {
          shape.start = std::max(shape.start, std::abs(v));
        }
      }
    }
    return shape;
  }

  // The peak plus a steep penalty for a start louder than `quiet` x the peak.
  double Cost(const std::vector<double>& phases, int first, int last, double quiet) const {
    const Shape s = MeasureShape(phases, first, last);
    constexpr double kPenalty = 20.0;
    // With quiet 0.04, a peak of 1 and a start of 0.06 cost 1 + 20 x 0.02 = 1.4; a start of 0.04
    // or less costs nothing extra.
    return s.peak + kPenalty * std::max(0.0, s.start - quiet * s.peak);
  }

 private:
  std::size_t length_;
  std::size_t harmonics_ = 0;
  std::vector<std::vector<double>> amplitudes_;
  std::vector<double> sin_, cos_;  // [harmonic][sample]
};

}  // namespace

// The first sign is never flipped: inverting every sign mirrors the waveform and leaves peak and
// start as they were, so half the combinations cover them all. With one harmonic or none there is
// nothing to choose.
std::vector<int> GentleStartSigns(const std::vector<std::vector<double>>& amplitudesPerTable,
                                  int length, int firstIndex, int lastIndex) {
  std::size_t harmonics = 0;
  for (const auto& a : amplitudesPerTable) harmonics = std::max(harmonics, a.size());
  std::vector<int> signs(harmonics, 1);
  const PhasedSet set(amplitudesPerTable, length);
  // Reads `signs` by reference, so each search edits `signs` in place and calls this again.
  auto shape = [&] {
    std::vector<double> phases(harmonics);
    for (std::size_t i = 0; i < harmonics; ++i) phases[i] = signs[i] < 0 ? std::numbers::pi : 0.0;
    return set.MeasureShape(phases, firstIndex, lastIndex);
  };
  constexpr double kStartWeight = 6.0;
  auto cost = [&] {
    const PhasedSet::Shape s = shape();
    return s.peak + kStartWeight * s.start;
  };
  constexpr std::size_t kTryEveryChoiceUpTo = 15;
  if (harmonics >= 2 && harmonics <= kTryEveryChoiceUpTo) {
    // h1 keeps +1; of every pattern of the others, the lowest peak (the
    // most loudness the tables can have) whose start stays 26 dB under it,
    // or failing any, the lowest cost. The first one found wins a tie.
    constexpr double kQuietStart = 0.1;
    std::vector<int> best = signs, bestQuiet;
    double bestCost = cost(), bestQuietPeak = 0.0;
    // Three harmonics give 4 patterns, fifteen give 16384. Bit i - 1 flips signs[i]: pattern 2 of
    // three harmonics is +1, +1, -1.
    for (std::uint32_t pattern = 0; pattern < (1u << (harmonics - 1)); ++pattern) {
      for (std::size_t i = 1; i < harmonics; ++i) signs[i] = (pattern >> (i - 1)) & 1u ? -1 : 1;
      const PhasedSet::Shape s = shape();
      const double c = s.peak + kStartWeight * s.start;
      // The relative margin keeps rounding noise from replacing an earlier pattern of equal cost.
      if (c < bestCost - 1e-9 * bestCost) bestCost = c, best = signs;
      if (s.start <= kQuietStart * s.peak && (bestQuiet.empty() || s.peak < bestQuietPeak)) {
        bestQuietPeak = s.peak;
        bestQuiet = signs;
      }
    }
    return bestQuiet.empty() ? best : bestQuiet;
  }
  // Too many harmonics for every pattern: a flip stays only if it lowers the cost, and is undone
  // otherwise. The result is a local minimum, which may depend on the order of the flips.
  double best = cost();
  for (int pass = 0; pass < 100; ++pass) {
    bool improved = false;
    for (std::size_t i = 1; i < harmonics; ++i) {
      signs[i] = -signs[i];
      const double c = cost();
      if (c < best - 1e-9 * best) {
        best = c;
        improved = true;
      } else {
        signs[i] = -signs[i];
      }
    }
    // A full pass without a gain means no single flip helps, so another pass would repeat it.
    if (!improved) break;
  }
  return signs;
}

// Unlike HarmonicPeriod, sample 0 is in general not zero here, as each harmonic enters at its own
// phase.
std::vector<double> HarmonicPeriodPhased(std::span<const double> amplitudes, int length,
                                         std::span<const double> phases) {
  std::vector<double> period(static_cast<std::size_t>(std::max(length, 0)), 0.0);
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    const int h = static_cast<int>(i) + 1;
    const double a = amplitudes[i] / InterpolationGain(h, length);
    const double phase = i < phases.size() ? phases[i] : 0.0;
    if (a == 0.0) continue;
    for (int n = 0; n < length; ++n) {
      const int k = (h * n) % length;
      period[static_cast<std::size_t>(n)] +=
          a * std::sin(2.0 * std::numbers::pi * k / length + phase);
    }
  }
  return period;
}

std::vector<double> QuietStartPhases(const std::vector<std::vector<double>>& amplitudesPerTable,
                                     int length, int firstIndex, int lastIndex) {
  const PhasedSet set(amplitudesPerTable, length);
  const std::size_t harmonics = set.Harmonics();
  constexpr double kQuiet = 0.04;  // -28 dB
  auto cost = [&](const std::vector<double>& p) {
    return set.Cost(p, firstIndex, lastIndex, kQuiet);
  };
  // Works on its own copy of the phases and returns it with its cost, so starts can be compared.
  auto refine = [&](std::vector<double> p) {
    double best = cost(p);
    // Steps of pi/4, pi/8 ... pi/256, each half the last.
    for (int halvings = 2; halvings <= 8; ++halvings) {
      const double step = std::numbers::pi / static_cast<double>(1 << halvings);
      // Sweeps all harmonics at one step size until a sweep gains nothing, then halves the step.
      for (bool improved = true; improved;) {
        improved = false;
        for (std::size_t i = 0; i < harmonics; ++i) {
          for (double d : {step, -step}) {
            p[i] += d;
            const double c = cost(p);
            // Each accepted move must lower the cost by a relative margin, so rounding cannot keep
            // the sweeps going forever. The break keeps the move and skips the opposite step,
            // which would only undo it.
            if (c < best - 1e-12 * best) {
              best = c;
              improved = true;
              break;
            }
            p[i] -= d;
          }
        }
      }
    }
    return std::pair{best, p};
  };
  // Signs become phases 0 and pi. Refining only lowers the cost and a random start must beat it,
  // so the result never costs more than the signs alone.
  std::vector<double> fromSigns(harmonics, 0.0);
  const std::vector<int> signs =
      GentleStartSigns(amplitudesPerTable, length, firstIndex, lastIndex);
  for (std::size_t i = 0; i < harmonics; ++i) fromSigns[i] = signs[i] < 0 ? std::numbers::pi : 0.0;
  auto [bestCost, best] = refine(fromSigns);
  // Fewer starts where every one costs more.
  const int starts = harmonics <= 15 ? 24 : 4;
  // All starts draw in turn from one generator, so raising their number keeps the earlier ones
  // unchanged.
  DeterministicRandom random(0x5048415345ULL + harmonics);
  for (int k = 0; k < starts; ++k) {
    std::vector<double> p(harmonics);
    for (double& v : p) v = 2.0 * std::numbers::pi * random.Uniform();
    auto [c, refined] = refine(p);
    if (c < bestCost) bestCost = c, best = refined;
  }
  // Into [0, 2 pi), so the chosen phases read plainly.
  for (double& v : best) v -= 2.0 * std::numbers::pi * std::floor(v / (2.0 * std::numbers::pi));
  return best;
}

// A sine of amplitude a has mean square a^2 / 2, and different harmonics do not interact over a
// whole period, so signs and phases play no part. Amplitudes 3 and 4 give sqrt(25 / 2), about
// 3.54.
double HarmonicRms(std::span<const double> amplitudes) {
  double sum = 0.0;
  for (double a : amplitudes) sum += a * a;
  return std::sqrt(sum / 2.0);
}

}  // namespace nadavex::sounds
