// The tambura recipe, stage by stage. The figures it is held to are
// measured on the generated files and through the library by tests/sounds
// (the tests hold the bounds; `sounds_figures drones` and `sounds_figures
// balance` print them).
//
// 1. Strings: the first string (Pa, Ma or Ni below Sa), two Sa strings in
//    unison, low Sa (0.5 x Sa), plucked on counts 1, 1, 1, 2 of a fifth of
//    the cycle. Each string's note lasts until its own next pluck and fades
//    out over the last 30 ms, and is added into the cycle modulo its
//    length, so a drone file's loop is seamless by construction.
// 2. Partials: every harmonic below 5000 Hz, summed by recursive
//    oscillators (exact pitch, cheap enough for real time). The upper
//    harmonics take fixed random phases; each fundamental keeps the phase
//    of one continuous clock, so successive plucks of a string form one
//    steady line.
// 3. Decay: the fundamental falls slowly; the low Sa, the thick string that
//    rings through the long count, at half the pace and a little softer, so
//    the level stays steady over the cycle.
// 4. Plateau: harmonics sit under h1 and fall with frequency; the jawari
//    sets how steeply, which is most of the drone's brightness.
// 5. Band edge: the bridge keeps a band of harmonics alive up to 4.4 kHz
//    for a moment after the pluck on every string, then the edge falls with
//    the string's energy (the low Sa's at half that pace); above the edge
//    the level falls steeply, to a floor.
// 6. Formant: within the band a few partials stand out, the jawari's voice,
//    centred high just after the pluck and sweeping down an octave and more
//    as the string decays.
// 7. Bloom: partials above about 1 kHz start low and grow in as the string
//    settles onto the bridge, overshooting a little, so the buzz peaks a
//    moment after each pluck instead of at its first instant.
// 8. Swell: each partial from h2 up swells and fades slowly at its own
//    rates: the drone breathes. The fundamental holds still; it carries the
//    pitch.
// 9. Variation: every pluck differs in strength, bloom depth, swell depth
//    and pattern and (in the living drone) timing, as a player's hand does.
// 10. Level: each drone file is scaled to one RMS, under the peak limit, set
//    so that notes stand over the drone as the program's drone volumes
//    intend.
#include "sound/tambura_drone.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>

#include "music/cents.h"
#include "sound/sample_levels.h"
#include "sound/sound_constants.h"

// The voice's block loops are built twice, for AVX2 and for any x86-64,
// and the faster that the processor runs is chosen when the program loads
// (the partials' sum, shaped for each one's registers, as it runs).
// Both do the same operations in the same order on four doubles at a time
// (wider than the plain build's registers, hence the ABI notes silenced), so
// their samples are the same to the bit: the data files do not depend on
// the machine. This file is built without contracting products and sums
// into fused operations, which would break that sameness. Defining
// NADAVEX_TAMBURA_NO_DISPATCH (or building with clang) builds the plain path
// alone.
#pragma GCC diagnostic ignored "-Wpsabi"
#if defined(__x86_64__) && !defined(__clang__) && !defined(NADAVEX_TAMBURA_NO_DISPATCH)
#define NADAVEX_DISPATCH __attribute__((target_clones("avx2", "default")))
#define NADAVEX_WIDE_SUM
#else
#define NADAVEX_DISPATCH
#endif

namespace nadavex::sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kCount = 0.8;       // seconds per count
constexpr double kFirstPluck = 0.2;  // keeps every onset away from the wrap
constexpr double kOnsetSeconds = 0.005;
constexpr double kFadeSeconds = 0.030;  // before the same string's next pluck

constexpr double kDecayDbPerSecond = 4.8;
constexpr double kLowSaDecayDbPerSecond = 2.4;
constexpr double kLowSaGainDb = -1.5;
constexpr double kLowSaEdgeClock = 0.5;  // the thick string stays bright through the long count

constexpr double kPlateauDb = -5.0;
// The plateau's fall per kHz, the further fall above the formant, and the
// formant's height, at jawari 0, 0.5 (the drone files') and 1; in between
// they move linearly.
struct JawariShape {
  double plateauDbPerKHz;
  double fallDbPerKHz;
  double formantDb;
};
constexpr JawariShape kDullJawari = {-5.5, 20.0, 12.0};
constexpr JawariShape kMiddleJawari = {-4.6, 13.0, 12.5};
constexpr JawariShape kBrightJawari = {-3.0, 6.0, 13.0};

// The formant's width (octaves, one standard deviation) and its centre,
// high for the first moment and sweeping down over the decay (log-linear
// in time).
constexpr double kFormantOctaves = 0.15;
constexpr double kFormantStartHz = 3200.0;
constexpr double kFormantEndHz = 1100.0;
constexpr double kFormantSweepFrom = 0.2;
constexpr double kFormantSweepTo = 1.0;
constexpr double kFormantLowestHz = 800.0;

constexpr double kEdgeTopHz = 4400.0;
constexpr double kCutDbPerKHz = 30.0;
constexpr double kCutFloorDb = 34.0;
// The edge against time since the pluck, as a fraction of its first
// height: the shape of a bridge-contact string model's, quickened so that a
// string has dulled by the time the next one blooms.
constexpr std::array<double, 8> kEdgeSeconds = {0.0, 0.35, 0.7, 1.0, 1.5, 2.0, 3.0, 3.7};
constexpr std::array<double, 8> kEdgeFraction = {1.0, 1.0, 0.5, 0.38, 0.3, 0.25, 0.2, 0.17};

constexpr double kBloomDepthDb = 15.0;
constexpr double kBloomSeconds = 0.06;
constexpr double kBloomPeakDb = 2.5;       // the buzz overshoots before it settles...
constexpr double kBloomPeakSeconds = 0.2;  // ...at its height here...
constexpr double kBloomPeakWidth = 0.12;   // ...for about this long
constexpr double kBloomFromHz = 700.0;     // partials below this do not bloom...
constexpr double kBloomFullHz = 1700.0;    // ...and those above this bloom fully

constexpr double kSwellDb = 3.0;
constexpr double kSwellSlowestHz = 0.3;
constexpr double kSwellFastestHz = 1.5;

constexpr double kDroneRmsDbfs = -17.0;

// Spread of a living drone's pluck times (uniform, so a standard deviation
// of a third of the square root of three of it) and strength, dB.
constexpr double kTimingSpreadSeconds = 0.035;
constexpr double kStrengthSpreadDb = 2.0;
constexpr int kBlock = 32;  // samples between envelope points
constexpr double kBlockSeconds = static_cast<double>(kBlock) / kSampleRate;
// A formant term this many of its widths away is far below a double's
// rounding of the level it would be added to.
constexpr double kFormantReachSquared = 100.0;
const double kNepersPerDb = std::log(10.0) / 20.0;

// Partials summed side by side; a voice's arrays hold whole groups of them.
constexpr int kSumLanes = 16;

int LanesFor(int harmonics) {
  return (harmonics + kSumLanes - 1) / kSumLanes * kSumLanes;
}

// Four doubles side by side: four partials in one vector register (two
// halves of one in the plain build). Whatever takes or gives them is
// inlined into each build of its caller: the two builds pass such vectors
// differently, so a call from one to a function of the other would break.
using Quad = double __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Quad LoadQuad(const double* p) {
  return Quad{p[0], p[1], p[2], p[3]};
}

[[gnu::always_inline]] inline void StoreQuad(double* p, Quad v) {
  p[0] = v[0];
  p[1] = v[1];
  p[2] = v[2];
  p[3] = v[3];
}

[[gnu::always_inline]] inline Quad Splat(double x) {
  return Quad{x, x, x, x};
}

// e to the x, for x within +-700 (the partials' levels are far inside), to
// about an ulp: x is split into a
// whole number of 64ths of ln 2 and a remainder within half of one; the
// 64ths come from a table of powers of two and the exponent's bits, the
// remainder from a short series.
[[gnu::always_inline]] inline Quad ExpQuad(Quad x) {
  using Bits = std::int64_t __attribute__((vector_size(32)));
  static const std::array<double, 64> kPowers = [] {
    std::array<double, 64> powers{};
    for (std::size_t j = 0; j < powers.size(); ++j) {
      powers[j] = std::exp2(static_cast<double>(j) / 64.0);
    }
    return powers;
  }();
  constexpr double kShift = 0x1.8p52;                     // adding it rounds to a whole number
  constexpr double kLn2Hi = 0x1.62e42fee00000p-1 / 64.0;  // exact in its multiples
  constexpr double kLn2Lo = 0x1.a39ef35793c76p-33 / 64.0;
  const Quad shifted = x * Splat(64.0 / std::numbers::ln2) + Splat(kShift);
  const Quad whole = shifted - Splat(kShift);
  const Quad r = (x - whole * Splat(kLn2Hi)) - whole * Splat(kLn2Lo);
  const Quad r2 = r * r;
  const Quad series = (Splat(1.0) + r) + r2 * ((Splat(1.0 / 2) + r * Splat(1.0 / 6)) +
                                               r2 * (Splat(1.0 / 24) + r * Splat(1.0 / 120)));
  const Bits n = std::bit_cast<Bits>(shifted) - std::bit_cast<Bits>(Splat(kShift));
  const Bits j = n & 63;
  const Quad power =
      Quad{kPowers[static_cast<std::size_t>(j[0])], kPowers[static_cast<std::size_t>(j[1])],
           kPowers[static_cast<std::size_t>(j[2])], kPowers[static_cast<std::size_t>(j[3])]};
  const Bits scaled = std::bit_cast<Bits>(power) + ((n - j) << 46);
  return std::bit_cast<Quad>(scaled) * series;
}

double UniformIn(DeterministicRandom& random, double low, double high) {
  return low + (high - low) * random.Uniform();
}

JawariShape ShapeOf(double jawari) {
  const bool upper = jawari > 0.5;
  const JawariShape& a = upper ? kMiddleJawari : kDullJawari;
  const JawariShape& b = upper ? kBrightJawari : kMiddleJawari;
  const double u = upper ? 2.0 * jawari - 1.0 : 2.0 * jawari;
  return {a.plateauDbPerKHz + u * (b.plateauDbPerKHz - a.plateauDbPerKHz),
          a.fallDbPerKHz + u * (b.fallDbPerKHz - a.fallDbPerKHz),
          a.formantDb + u * (b.formantDb - a.formantDb)};
}

double FormantHz(double seconds) {
  const double u =
      std::clamp((seconds - kFormantSweepFrom) / (kFormantSweepTo - kFormantSweepFrom), 0.0, 1.5);
  return std::max(kFormantLowestHz, kFormantStartHz * std::pow(kFormantEndHz / kFormantStartHz, u));
}

double BloomWeight(double hz) {
  const double u = std::clamp((hz - kBloomFromHz) / (kBloomFullHz - kBloomFromHz), 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

}  // namespace

int TamburaCycleSamples(const TamburaSetup& setup) {
  const double cycle = std::clamp(setup.cycleSeconds, TamburaSetup::kShortestCycleSeconds,
                                  TamburaSetup::kLongestCycleSeconds);
  return static_cast<int>(std::lround(cycle * kSampleRate));
}

double FirstStringRatio(TamburaTuning tuning) {
  switch (tuning) {
    case TamburaTuning::kMa:
      return 2.0 / 3.0;
    case TamburaTuning::kNi:
      return 15.0 / 16.0;
    case TamburaTuning::kPa:
      break;
  }
  return 0.75;
}

std::vector<TamburaString> TamburaStrings(const TamburaSetup& setup) {
  const double cycle = std::clamp(setup.cycleSeconds, TamburaSetup::kShortestCycleSeconds,
                                  TamburaSetup::kLongestCycleSeconds);
  const double count = cycle / 5.0;
  const double jawari = std::clamp(setup.jawari, 0, 100) / 100.0;
  const double first = kFirstPluck * cycle / 4.0;
  return {
      {FirstStringRatio(setup.tuning), first, kDecayDbPerSecond, 0.0, 1.0, jawari},
      {1.0, first + count, kDecayDbPerSecond, 0.0, 1.0, jawari},
      {1.0, first + 2 * count, kDecayDbPerSecond, 0.0, 1.0, jawari},
      {0.5, first + 3 * count, kLowSaDecayDbPerSecond, kLowSaGainDb, kLowSaEdgeClock, jawari},
  };
}

PluckVariation VariedPluck(DeterministicRandom& random) {
  PluckVariation v;
  v.gainDb = UniformIn(random, -kStrengthSpreadDb, kStrengthSpreadDb);
  v.bloomDepth = UniformIn(random, 0.85, 1.15);
  v.formantPace = UniformIn(random, 0.85, 1.15);
  v.swellDb = kSwellDb * UniformIn(random, 0.85, 1.15);
  v.swellSeed = random.Next();
  v.timingSeconds = UniformIn(random, -kTimingSpreadSeconds, kTimingSpreadSeconds);
  return v;
}

PluckVariation NominalPluck(DeterministicRandom& random) {
  PluckVariation v;
  v.swellSeed = VariedPluck(random).swellSeed;
  v.swellDb = kSwellDb;
  return v;
}

double TamburaBandEdgeHz(double seconds, double hz) {
  double fraction = kEdgeFraction.back();
  for (std::size_t i = 1; i < kEdgeSeconds.size(); ++i) {
    if (seconds <= kEdgeSeconds[i]) {
      const double u =
          std::max(0.0, seconds - kEdgeSeconds[i - 1]) / (kEdgeSeconds[i] - kEdgeSeconds[i - 1]);
      fraction = kEdgeFraction[i - 1] + u * (kEdgeFraction[i] - kEdgeFraction[i - 1]);
      break;
    }
  }
  const double top = std::min(kEdgeTopHz, std::floor(kHighestHarmonicHz / hz) * hz);
  return top * fraction;
}

TamburaVoice::TamburaVoice(double lowestHz)
    : capacity_(static_cast<int>(std::floor(kHighestHarmonicHz / lowestHz))) {
  const auto n = static_cast<std::size_t>(LanesFor(std::max(capacity_, 1)));
  for (auto* v : {&re_, &im_, &cosStep_, &sinStep_, &blockCos_, &blockSin_, &sine_, &nextSine_,
                  &twoCos_, &amp_, &ampStep_, &bloomWeight_, &plateauDb_, &partialHz_,
                  &log2Harmonic_, &formantTermDb_, &fallTermDb_}) {
    v->assign(n, 0.0);
  }
  for (int s = 0; s < 2; ++s) {
    for (auto* v : {&swellRe_[s], &swellIm_[s], &swellStepRe_[s], &swellStepIm_[s]}) {
      v->assign(n, 0.0);
    }
  }
  for (std::size_t k = 0; k < n; ++k) log2Harmonic_[k] = std::log2(static_cast<double>(k + 1));
}

NADAVEX_DISPATCH void TamburaVoice::PlanBlock() {
  const double t = static_cast<double>(position_ + kBlock) / kSampleRate;
  const Quad edge = Splat(TamburaBandEdgeHz(t * edgeClock_, hz_));
  const double peak = (t - kBloomPeakSeconds) / kBloomPeakWidth;
  const Quad bloom = Splat(variation_.bloomDepth * (-kBloomDepthDb * std::exp(-t / kBloomSeconds) +
                                                    kBloomPeakDb * std::exp(-peak * peak)));
  const Quad common = Splat(gainDb_ + variation_.gainDb - decayDbPerSecond_ * t);
  const Quad swellHalf = Splat(0.5 * variation_.swellDb);
  const double formantHz = FormantHz(t * variation_.formantPace);
  const std::size_t lanes = static_cast<std::size_t>(lanes_);
  // The formant moves only during its sweep; before and after, its terms
  // are the last block's. The fundamental's stay at zero.
  if (formantHz != formantHz_) {
    formantHz_ = formantHz;
    // log2 of a partial over the formant: of its harmonic number plus this.
    const Quad formantOctave = Splat(std::log2(hz_ / formantHz));
    for (std::size_t k = 0; k < lanes; k += 4) {
      const Quad octaves = (LoadQuad(&log2Harmonic_[k]) + formantOctave) / Splat(kFormantOctaves);
      const Quad squared = octaves * octaves;
      const Quad near = squared < Splat(kFormantReachSquared) ? squared : Splat(0.0);
      const Quad formant = Splat(formantDb_) * ExpQuad(Splat(-0.5) * near);
      StoreQuad(&formantTermDb_[k], squared < Splat(kFormantReachSquared) ? formant : Splat(0.0));
      const Quad above = LoadQuad(&partialHz_[k]) - Splat(formantHz);
      StoreQuad(&fallTermDb_[k],
                Splat(fallDbPerKHz_) * (above > Splat(0.0) ? above : Splat(0.0)) / Splat(1000.0));
    }
    formantTermDb_[0] = 0.0;
    fallTermDb_[0] = 0.0;
  }
  for (std::size_t k = 0; k < lanes; k += 4) {
    // The swells' term (zero for the fundamental, which holds still); then
    // the swells turn on to the next block's end, kept on the unit circle.
    const Quad swell = swellHalf * (Splat(0.6) * LoadQuad(&swellIm_[0][k]) +
                                    Splat(0.4) * LoadQuad(&swellIm_[1][k]));
    for (std::size_t s = 0; s < 2; ++s) {
      const Quad re0 = LoadQuad(&swellRe_[s][k]), im0 = LoadQuad(&swellIm_[s][k]);
      const Quad c = LoadQuad(&swellStepRe_[s][k]), sn = LoadQuad(&swellStepIm_[s][k]);
      const Quad re = re0 * c - im0 * sn;
      const Quad im = re0 * sn + im0 * c;
      const Quad g = Splat(1.5) - Splat(0.5) * (re * re + im * im);
      StoreQuad(&swellRe_[s][k], re * g);
      StoreQuad(&swellIm_[s][k], im * g);
    }
    const Quad partialHz = LoadQuad(&partialHz_[k]);
    Quad db = common + LoadQuad(&plateauDb_[k]) + bloom * LoadQuad(&bloomWeight_[k]);
    Quad cut = (partialHz - edge) * Splat(kCutDbPerKHz / 1000.0);
    cut = cut < Splat(kCutFloorDb) ? cut : Splat(kCutFloorDb);
    db -= partialHz > edge ? cut : Splat(0.0);
    db += LoadQuad(&formantTermDb_[k]);
    db -= LoadQuad(&fallTermDb_[k]);
    db += swell;
    const Quad target = ExpQuad(Splat(kNepersPerDb) * db);  // the level in dB as an amplitude
    const Quad from = position_ == 0 ? target : LoadQuad(&amp_[k]);
    StoreQuad(&amp_[k], from);
    StoreQuad(&ampStep_[k], (target - from) / Splat(kBlock));
  }
  // The lanes past the last harmonic stay silent.
  for (std::size_t k = static_cast<std::size_t>(harmonics_); k < lanes; ++k) {
    amp_[k] = 0.0;
    ampStep_[k] = 0.0;
  }
}

NADAVEX_DISPATCH void TamburaVoice::StartBlock() {
  const bool turn = position_ > 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(lanes_); k += 4) {
    Quad re = LoadQuad(&re_[k]), im = LoadQuad(&im_[k]);
    if (turn) {
      const Quad c = LoadQuad(&blockCos_[k]), s = LoadQuad(&blockSin_[k]);
      const Quad r = re * c - im * s;
      im = re * s + im * c;
      re = r;
    }
    // Keeps each oscillator on the unit circle against rounding drift.
    const Quad g = Splat(1.5) - Splat(0.5) * (re * re + im * im);
    re *= g;
    im *= g;
    StoreQuad(&re_[k], re);
    StoreQuad(&im_[k], im);
    StoreQuad(&sine_[k], im);
    StoreQuad(&nextSine_[k], re * LoadQuad(&sinStep_[k]) + im * LoadQuad(&cosStep_[k]));
  }
}

namespace {

// One group's partials: each one's sine's last two values, its amplitude,
// twice the cosine of its step and its amplitude's step per sample.
struct SumGroup {
  double* sine;
  double* next;
  double* amp;
  const double* twoCos;
  const double* step;
};

// Runs quads kFrom to kTo of a group over `count` samples. The products of
// a sample add in the quads' order, onto `partial` (those of the earlier
// quads) unless kFrom is the first; the last quads' total adds into `sum`,
// the others' is left in `partial`. Splitting a group so changes no sum,
// only how many vectors are live at once.
template <std::size_t kFrom, std::size_t kTo, bool kLast>
[[gnu::always_inline]] inline void SumQuads(const SumGroup& g, double* sum, double* partial,
                                            std::size_t count) {
  constexpr std::size_t kQuads = kTo - kFrom;
  std::array<Quad, kQuads> sine, next, amp, twoCos, step;
  for (std::size_t q = 0; q < kQuads; ++q) {
    const std::size_t k = 4 * (kFrom + q);
    sine[q] = LoadQuad(g.sine + k);
    next[q] = LoadQuad(g.next + k);
    amp[q] = LoadQuad(g.amp + k);
    twoCos[q] = LoadQuad(g.twoCos + k);
    step[q] = LoadQuad(g.step + k);
  }
  for (std::size_t n = 0; n < count; ++n) {
    Quad x;
    if constexpr (kFrom == 0) {
      x = amp[0] * sine[0];
#pragma GCC unroll 8
      for (std::size_t q = 1; q < kQuads; ++q) x += amp[q] * sine[q];
    } else {
      x = LoadQuad(partial + 4 * n);
#pragma GCC unroll 8
      for (std::size_t q = 0; q < kQuads; ++q) x += amp[q] * sine[q];
    }
    if constexpr (kLast) {
      StoreQuad(sum + 4 * n, LoadQuad(sum + 4 * n) + x);
    } else {
      StoreQuad(partial + 4 * n, x);
    }
#pragma GCC unroll 8
    for (std::size_t q = 0; q < kQuads; ++q) {
      const Quad after = twoCos[q] * next[q] - sine[q];
      sine[q] = next[q];
      next[q] = after;
      amp[q] += step[q];
    }
  }
  for (std::size_t q = 0; q < kQuads; ++q) {
    const std::size_t k = 4 * (kFrom + q);
    StoreQuad(g.sine + k, sine[q]);
    StoreQuad(g.next + k, next[q]);
    StoreQuad(g.amp + k, amp[q]);
  }
}

constexpr std::size_t kGroupQuads = kSumLanes / 4;

// Two doubles side by side, the plain build's vector register.
using Pair = double __attribute__((vector_size(16)));

Pair LoadPair(const double* p) {
  return Pair{p[0], p[1]};
}

void StorePair(double* p, Pair v) {
  p[0] = v[0];
  p[1] = v[1];
}

// SumQuads in halves of quads, for the plain build: each quad's lanes 0-1
// and 2-3 as two pairs, every lane's operations the same and in the same
// order.
template <std::size_t kFrom, std::size_t kTo, bool kLast>
[[gnu::always_inline]] inline void SumPairs(const SumGroup& g, double* sum, double* partial,
                                            std::size_t count) {
  constexpr std::size_t kPairs = 2 * (kTo - kFrom);
  std::array<Pair, kPairs> sine, next, amp, twoCos, step;
  for (std::size_t v = 0; v < kPairs; ++v) {
    const std::size_t k = 4 * kFrom + 2 * v;
    sine[v] = LoadPair(g.sine + k);
    next[v] = LoadPair(g.next + k);
    amp[v] = LoadPair(g.amp + k);
    twoCos[v] = LoadPair(g.twoCos + k);
    step[v] = LoadPair(g.step + k);
  }
  for (std::size_t n = 0; n < count; ++n) {
    Pair low, high;
    std::size_t v = 0;
    if constexpr (kFrom == 0) {
      low = amp[0] * sine[0];
      high = amp[1] * sine[1];
      v = 2;
    } else {
      low = LoadPair(partial + 4 * n);
      high = LoadPair(partial + 4 * n + 2);
    }
#pragma GCC unroll 8
    for (; v < kPairs; v += 2) {
      low += amp[v] * sine[v];
      high += amp[v + 1] * sine[v + 1];
    }
    if constexpr (kLast) {
      StorePair(sum + 4 * n, LoadPair(sum + 4 * n) + low);
      StorePair(sum + 4 * n + 2, LoadPair(sum + 4 * n + 2) + high);
    } else {
      StorePair(partial + 4 * n, low);
      StorePair(partial + 4 * n + 2, high);
    }
#pragma GCC unroll 8
    for (std::size_t w = 0; w < kPairs; ++w) {
      const Pair after = twoCos[w] * next[w] - sine[w];
      sine[w] = next[w];
      next[w] = after;
      amp[w] += step[w];
    }
  }
  for (std::size_t w = 0; w < kPairs; ++w) {
    const std::size_t k = 4 * kFrom + 2 * w;
    StorePair(g.sine + k, sine[w]);
    StorePair(g.next + k, next[w]);
    StorePair(g.amp + k, amp[w]);
  }
}

// A whole group at once, its sixteen recursions in AVX2's registers.
#ifdef NADAVEX_WIDE_SUM
[[gnu::target("avx2")]] void SumGroupWide(const SumGroup& g, double* sum, std::size_t count) {
  SumQuads<0, kGroupQuads, true>(g, sum, nullptr, count);
}
#endif

// Half a group at a time in pairs, so that the plain build's registers
// hold it.
void SumGroupPlain(const SumGroup& g, double* sum, double* partial, std::size_t count) {
  SumPairs<0, kGroupQuads / 2, false>(g, sum, partial, count);
  SumPairs<kGroupQuads / 2, kGroupQuads, true>(g, sum, partial, count);
}

}  // namespace

// Partial by partial over the block, sixteen at a time, each partial's sine
// by the two-term recursion from its last two values; the products add
// into four running sums per sample, one for each lane.
void TamburaVoice::SumPartials(double* out, std::size_t count) {
  std::array<double, std::size_t{4} * kBlock> sum{};  // four running sums per sample
  std::array<double, std::size_t{4} * kBlock> partial{};
#ifdef NADAVEX_WIDE_SUM
  const bool wide = __builtin_cpu_supports("avx2") != 0;
#endif
  for (std::size_t k = 0; k < static_cast<std::size_t>(lanes_); k += kSumLanes) {
    const SumGroup g{&sine_[k], &nextSine_[k], &amp_[k], &twoCos_[k], &ampStep_[k]};
#ifdef NADAVEX_WIDE_SUM
    if (wide) {
      SumGroupWide(g, sum.data(), count);
      continue;
    }
#endif
    SumGroupPlain(g, sum.data(), partial.data(), count);
  }
  for (std::size_t n = 0; n < count; ++n) {
    out[n] += (sum[4 * n] + sum[4 * n + 1]) + (sum[4 * n + 2] + sum[4 * n + 3]);
  }
}

void TamburaVoice::Start(double saHz, const TamburaString& string, const PluckVariation& variation,
                         std::uint64_t phaseSeed, std::int64_t lengthSamples,
                         std::int64_t clockSample) {
  const double hz = saHz * string.ratio;
  hz_ = hz;
  decayDbPerSecond_ = string.decayDbPerSecond;
  gainDb_ = string.gainDb;
  edgeClock_ = string.edgeClock;
  const JawariShape shape = ShapeOf(string.jawari);
  formantDb_ = shape.formantDb;
  fallDbPerKHz_ = shape.fallDbPerKHz;
  const double plateauPerKHz = shape.plateauDbPerKHz;
  variation_ = variation;
  harmonics_ = std::min(capacity_, static_cast<int>(std::floor(kHighestHarmonicHz / hz)));
  lanes_ = LanesFor(harmonics_);
  formantHz_ = std::numeric_limits<double>::quiet_NaN();
  position_ = 0;
  length_ = lengthSamples;
  DeterministicRandom phases(phaseSeed);
  DeterministicRandom swells(variation.swellSeed);
  for (int i = 0; i < harmonics_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double partialHz = (i + 1) * hz;
    const double step = kTwoPi * partialHz / kSampleRate;
    double phase = kTwoPi * phases.Uniform();
    if (i == 0) {
      const double cycles = hz * static_cast<double>(clockSample) / kSampleRate;
      phase = kTwoPi * (cycles - std::floor(cycles));
    }
    re_[k] = std::cos(phase);
    im_[k] = std::sin(phase);
    cosStep_[k] = std::cos(step);
    sinStep_[k] = std::sin(step);
    twoCos_[k] = 2.0 * cosStep_[k];
    // The block's turn is the sample's, compounded in extended precision,
    // so that it drifts no further from the sample's than one rounding.
    std::complex<long double> turn(cosStep_[k], sinStep_[k]);
    for (int b = 1; b < kBlock; b *= 2) turn *= turn;
    blockCos_[k] = static_cast<double>(turn.real());
    blockSin_[k] = static_cast<double>(turn.imag());
    bloomWeight_[k] = BloomWeight(partialHz);
    partialHz_[k] = partialHz;
    plateauDb_[k] = i == 0 ? 0.0 : kPlateauDb + plateauPerKHz * (partialHz - 2 * hz) / 1000.0;
    for (int s = 0; s < 2; ++s) {
      const double rate = kTwoPi * UniformIn(swells, kSwellSlowestHz, kSwellFastestHz);
      const double first = rate * kBlockSeconds + kTwoPi * swells.Uniform();
      swellRe_[s][k] = std::cos(first);
      swellIm_[s][k] = std::sin(first);
      swellStepRe_[s][k] = std::cos(rate * kBlockSeconds);
      swellStepIm_[s][k] = std::sin(rate * kBlockSeconds);
    }
  }
  // The fundamental holds still: its swells stay at zero.
  for (int s = 0; s < 2; ++s) {
    swellRe_[s][0] = 0.0;
    swellIm_[s][0] = 0.0;
  }
  // The lanes past the last harmonic stay silent.
  for (int i = harmonics_; i < lanes_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    for (auto* v : {&re_, &im_, &sine_, &nextSine_, &twoCos_, &partialHz_, &plateauDb_,
                    &bloomWeight_, &formantTermDb_, &fallTermDb_}) {
      (*v)[k] = 0.0;
    }
    for (int s = 0; s < 2; ++s) {
      swellRe_[s][k] = 0.0;
      swellIm_[s][k] = 0.0;
      swellStepRe_[s][k] = 0.0;
      swellStepIm_[s][k] = 0.0;
    }
  }
  // The first block holds its amplitudes; the onset gate opens them.
  PlanBlock();
}

void TamburaVoice::AddTo(double* out, std::size_t count) {
  const auto onset = static_cast<std::int64_t>(std::lround(kOnsetSeconds * kSampleRate));
  const auto fade = static_cast<std::int64_t>(std::lround(kFadeSeconds * kSampleRate));
  std::array<double, kBlock> x{};
  while (count > 0 && position_ < length_) {
    const std::int64_t inBlock = position_ % kBlock;
    if (inBlock == 0) {
      if (position_ > 0) PlanBlock();
      StartBlock();
    }
    const auto m = static_cast<std::size_t>(std::min<std::int64_t>(
        {static_cast<std::int64_t>(count), kBlock - inBlock, length_ - position_}));
    std::fill(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(m), 0.0);
    SumPartials(x.data(), m);
    for (std::size_t n = 0; n < m; ++n) {
      double gate = 1.0;
      if (position_ < onset) {
        gate = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(position_) /
                                    static_cast<double>(onset));
      }
      if (position_ >= length_ - fade) {
        gate *= 0.5 + 0.5 * std::cos(std::numbers::pi *
                                     static_cast<double>(position_ - (length_ - fade) + 1) /
                                     static_cast<double>(fade));
      }
      out[n] += gate * x[n];
      ++position_;
    }
    out += m;
    count -= m;
  }
}

std::vector<double> RenderTamburaCycle(double saHz, std::uint64_t seed, bool varied,
                                       const TamburaSetup& setup) {
  const int length = TamburaCycleSamples(setup);
  std::vector<double> cycle(static_cast<std::size_t>(length), 0.0);
  std::vector<double> note(static_cast<std::size_t>(length));
  DeterministicRandom random(seed);
  TamburaVoice voice(0.5 * saHz);
  for (const TamburaString& string : TamburaStrings(setup)) {
    const std::uint64_t phaseSeed = random.Next();
    DeterministicRandom pluckRandom(random.Next());
    PluckVariation variation = varied ? VariedPluck(pluckRandom) : NominalPluck(pluckRandom);
    variation.timingSeconds = 0.0;  // a loop keeps the counts exact
    const int start = static_cast<int>(std::lround(string.pluckSeconds * kSampleRate));
    voice.Start(saHz, string, variation, phaseSeed, length, start);
    std::fill(note.begin(), note.end(), 0.0);
    voice.AddTo(note.data(), note.size());
    for (int n = 0; n < length; ++n) {
      cycle[static_cast<std::size_t>((start + n) % length)] += note[static_cast<std::size_t>(n)];
    }
  }
  return cycle;
}

double TamburaDroneScale(const std::vector<double>& cycle) {
  double sum = 0.0;
  for (double x : cycle) sum += x * x;
  const double rms = std::sqrt(sum / static_cast<double>(cycle.size()));
  const double scale = 32768.0 * DbToAmplitude(kDroneRmsDbfs) / rms;
  return std::min(scale, kPeakLimit / PeakOf(cycle));
}

std::vector<std::int16_t> MakeTamburaDrone(double saHz, std::uint64_t seed) {
  const std::vector<double> cycle = RenderTamburaCycle(saHz, seed);
  const Table table = Quantise(cycle, TamburaDroneScale(cycle));
  return {table.begin(), table.end()};
}

}  // namespace nadavex::sounds
