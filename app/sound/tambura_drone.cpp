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
#include <cmath>
#include <numbers>

#include "music/cents.h"
#include "sound/sample_levels.h"
#include "sound/sound_constants.h"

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
  const auto n = static_cast<std::size_t>(std::max(capacity_, 1));
  for (auto* v : {&re_, &im_, &cosStep_, &sinStep_, &amp_, &ampStep_, &bloomWeight_, &plateauDb_,
                  &log2Harmonic_}) {
    v->assign(n, 0.0);
  }
  for (int s = 0; s < 2; ++s) {
    for (auto* v : {&swellRe_[s], &swellIm_[s], &swellStepRe_[s], &swellStepIm_[s]}) {
      v->assign(n, 0.0);
    }
  }
  for (std::size_t k = 0; k < n; ++k) log2Harmonic_[k] = std::log2(static_cast<double>(k + 1));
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
    bloomWeight_[k] = BloomWeight(partialHz);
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
  // The first block holds its amplitudes; the onset gate opens them.
  PlanBlock();
}

void TamburaVoice::PlanBlock() {
  const double t = static_cast<double>(position_ + kBlock) / kSampleRate;
  const double edge = TamburaBandEdgeHz(t * edgeClock_, hz_);
  const double peak = (t - kBloomPeakSeconds) / kBloomPeakWidth;
  const double bloom = variation_.bloomDepth * (-kBloomDepthDb * std::exp(-t / kBloomSeconds) +
                                                kBloomPeakDb * std::exp(-peak * peak));
  const double common = gainDb_ + variation_.gainDb - decayDbPerSecond_ * t;
  const double swellHalf = 0.5 * variation_.swellDb;
  const double formantHz = FormantHz(t * variation_.formantPace);
  // log2 of a partial over the formant: of its harmonic number plus this.
  const double formantOctave = std::log2(hz_ / formantHz);
  for (int i = 0; i < harmonics_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double partialHz = (i + 1) * hz_;
    double db = common + plateauDb_[k] + bloom * bloomWeight_[k];
    if (partialHz > edge) db -= std::min(kCutDbPerKHz * (partialHz - edge) / 1000.0, kCutFloorDb);
    if (i > 0) {
      const double octaves = (log2Harmonic_[k] + formantOctave) / kFormantOctaves;
      if (octaves * octaves < kFormantReachSquared) {
        db += formantDb_ * std::exp(-0.5 * octaves * octaves);
      }
      db -= fallDbPerKHz_ * std::max(0.0, partialHz - formantHz) / 1000.0;
      db += swellHalf * (0.6 * swellIm_[0][k] + 0.4 * swellIm_[1][k]);
    }
    // The swells turn on to the next block's end, kept on the unit circle.
    for (int s = 0; s < 2; ++s) {
      const double re = swellRe_[s][k] * swellStepRe_[s][k] - swellIm_[s][k] * swellStepIm_[s][k];
      const double im = swellRe_[s][k] * swellStepIm_[s][k] + swellIm_[s][k] * swellStepRe_[s][k];
      const double g = 1.5 - 0.5 * (re * re + im * im);
      swellRe_[s][k] = re * g;
      swellIm_[s][k] = im * g;
    }
    const double target = std::exp(kNepersPerDb * db);  // the level in dB as an amplitude
    if (position_ == 0) amp_[k] = target;
    ampStep_[k] = (target - amp_[k]) / kBlock;
  }
}

namespace {

// Two doubles side by side, so that the compiler keeps pairs of partials in
// its vector registers.
using Pair = double __attribute__((vector_size(16)));

Pair LoadPair(const double* p) {
  return Pair{p[0], p[1]};
}

void StorePair(double* p, Pair v) {
  p[0] = v[0];
  p[1] = v[1];
}

}  // namespace

// Partial by partial over the block, eight at a time: each partial's
// recursion runs on its own while every sample still adds the partials in
// the order of their harmonic numbers.
void TamburaVoice::SumPartials(double* out, std::size_t count) {
  constexpr int kPairs = 4;
  constexpr int kLanes = 2 * kPairs;
  int i = 0;
  for (; i + kLanes <= harmonics_; i += kLanes) {
    const auto k = static_cast<std::size_t>(i);
    std::array<Pair, kPairs> re, im, amp, c, s, step;
    for (std::size_t q = 0; q < kPairs; ++q) {
      re[q] = LoadPair(&re_[k + 2 * q]);
      im[q] = LoadPair(&im_[k + 2 * q]);
      amp[q] = LoadPair(&amp_[k + 2 * q]);
      c[q] = LoadPair(&cosStep_[k + 2 * q]);
      s[q] = LoadPair(&sinStep_[k + 2 * q]);
      step[q] = LoadPair(&ampStep_[k + 2 * q]);
    }
    for (std::size_t n = 0; n < count; ++n) {
      double x = out[n];
#pragma GCC unroll 4
      for (std::size_t q = 0; q < kPairs; ++q) {
        const Pair p = amp[q] * im[q];
        x = x + p[0] + p[1];
        const Pair r = re[q] * c[q] - im[q] * s[q];
        im[q] = re[q] * s[q] + im[q] * c[q];
        re[q] = r;
        amp[q] += step[q];
      }
      out[n] = x;
    }
    for (std::size_t q = 0; q < kPairs; ++q) {
      StorePair(&re_[k + 2 * q], re[q]);
      StorePair(&im_[k + 2 * q], im[q]);
      StorePair(&amp_[k + 2 * q], amp[q]);
    }
  }
  for (; i < harmonics_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    double re = re_[k], im = im_[k], amp = amp_[k];
    for (std::size_t n = 0; n < count; ++n) {
      out[n] += amp * im;
      const double r = re * cosStep_[k] - im * sinStep_[k];
      im = re * sinStep_[k] + im * cosStep_[k];
      re = r;
      amp += ampStep_[k];
    }
    re_[k] = re;
    im_[k] = im;
    amp_[k] = amp;
  }
}

void TamburaVoice::AddTo(double* out, std::size_t count) {
  const auto onset = static_cast<std::int64_t>(std::lround(kOnsetSeconds * kSampleRate));
  const auto fade = static_cast<std::int64_t>(std::lround(kFadeSeconds * kSampleRate));
  std::array<double, kBlock> x{};
  while (count > 0 && position_ < length_) {
    const std::int64_t inBlock = position_ % kBlock;
    if (inBlock == 0) {
      if (position_ > 0) PlanBlock();
      // Keeps each oscillator on the unit circle against rounding drift.
      for (int i = 0; i < harmonics_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double g = 1.5 - 0.5 * (re_[k] * re_[k] + im_[k] * im_[k]);
        re_[k] *= g;
        im_[k] *= g;
      }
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
