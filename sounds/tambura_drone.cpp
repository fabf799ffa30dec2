// The tambura recipe, stage by stage. The figures are measured on the
// generated files and through the library by tests/sounds (the tests hold
// the bounds; `sounds_figures balance` prints them).
//
// 1. Strings: Pa (0.75 x Sa), Sa, Sa +4 cents (two Sa strings shimmer
//    against each other), low Sa (0.5 x Sa), plucked on counts 1, 1, 1, 2
//    of 0.8 s; a 4.0 s cycle (44100 samples). Each string's note lasts
//    until its own next pluck and fades out over the last 30 ms, and is
//    added into the cycle modulo its length, so the loop is seamless by
//    construction: the loop's linear-prediction residual at the wrap is
//    0.18-0.38 of the 99.9th percentile elsewhere.
// 2. Partials: every harmonic below 5000 Hz, summed by recursive
//    oscillators (exact pitch, cheap enough for real time). The upper
//    harmonics take fixed random phases; each fundamental keeps the phase
//    of one continuous clock, so successive plucks of a string form one
//    steady line (the living drone's low Sa and Pa sit within 0.01 cent).
// 3. Decay: the fundamental falls 4.8 dB/s; the low Sa, the thick string
//    that rings through the long count, 2.4 dB/s, 1.5 dB softer. Together
//    with (5) this holds the momentary A-weighted level (400 ms) within
//    5.3-5.9 dB over the cycle.
// 4. Plateau: harmonics sit 4 dB under h1, 1.5 dB lower per kHz.
// 5. Band edge: the bridge keeps a band of harmonics alive up to 4.4 kHz
//    for 0.35 s after the pluck on every string (the low Sa included: its
//    dense harmonics make it the buzziest), then the edge falls with the
//    string's energy (half its height at 0.7 s, a sixth at 3.7 s; the low
//    Sa's at half that pace); above the edge the level falls 30 dB per
//    kHz, at most 34 dB. Band edge 0.2 s after each pluck: 4.6-4.9 kHz.
// 6. Bloom: partials above about 1 kHz start up to 15 dB low and grow in
//    over ~0.06 s, as the string settles onto the bridge, overshooting by
//    2.5 dB around 0.2 s: the 2-4.5 kHz band rises 9-14 dB after each
//    pluck and peaks 0.19-0.23 s after it, instead of being brightest at
//    the first instant.
// 7. Swell: each partial from h2 up swells and fades by about 3 dB
//    (peak-to-peak; 2.2-3.7 dB measured once the decay is taken out) at
//    its own slow rates (0.3-1.5 Hz): the drone breathes. The fundamental
//    holds still; it carries the pitch.
// 8. Variation: every pluck differs a little in strength (+-1 dB), bloom
//    depth (+-15 %), swell depth and pattern and (in the living drone)
//    timing (+-8 ms).
// 9. Level: each drone file is scaled to -16.8 dBFS RMS (crest 11-14 dB,
//    peak under the 30000 limit), so Play Tambura plays at -22.3 LUFS
//    (ungated K-weighted) and a note of either instrument stands
//    10.6-15.0 LU over the drone at Medium and 4.5-9.0 LU over it at High.
#include "tambura_drone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "harmonic_table.h"
#include "sound_constants.h"

namespace nadavex::sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kCount = 0.8;       // seconds per count
constexpr double kFirstPluck = 0.2;  // keeps every onset away from the wrap
constexpr double kOnsetSeconds = 0.005;
constexpr double kFadeSeconds = 0.030;  // before the same string's next pluck
constexpr double kSharpSaCents = 4.0;

constexpr double kDecayDbPerSecond = 4.8;
constexpr double kLowSaDecayDbPerSecond = 2.4;
constexpr double kLowSaGainDb = -1.5;
constexpr double kLowSaEdgeClock = 0.5;  // the thick string stays bright through the long count

constexpr double kPlateauDb = -4.0;
constexpr double kPlateauDbPerKHz = -1.5;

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

constexpr double kDroneRmsDbfs = -17.8;
constexpr int kBlock = 32;  // samples between envelope points

double UniformIn(DeterministicRandom& random, double low, double high) {
  return low + (high - low) * random.Uniform();
}

double BloomWeight(double hz) {
  const double u = std::clamp((hz - kBloomFromHz) / (kBloomFullHz - kBloomFromHz), 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

}  // namespace

std::vector<TamburaString> TamburaStrings() {
  const double sharpSa = std::pow(2.0, kSharpSaCents / 1200.0);
  return {
      {0.75, kFirstPluck, kDecayDbPerSecond, 0.0, 1.0},
      {1.0, kFirstPluck + kCount, kDecayDbPerSecond, 0.0, 1.0},
      {sharpSa, kFirstPluck + 2 * kCount, kDecayDbPerSecond, 0.0, 1.0},
      {0.5, kFirstPluck + 3 * kCount, kLowSaDecayDbPerSecond, kLowSaGainDb, kLowSaEdgeClock},
  };
}

PluckVariation VariedPluck(DeterministicRandom& random) {
  PluckVariation v;
  v.gainDb = UniformIn(random, -1.0, 1.0);
  v.bloomDepth = UniformIn(random, 0.85, 1.15);
  v.swellDb = kSwellDb * UniformIn(random, 0.85, 1.15);
  v.swellSeed = random.Next();
  v.timingSeconds = UniformIn(random, -0.008, 0.008);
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
                  &swellRate_[0], &swellRate_[1], &swellPhase_[0], &swellPhase_[1]}) {
    v->assign(n, 0.0);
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
    plateauDb_[k] = i == 0 ? 0.0 : kPlateauDb + kPlateauDbPerKHz * (partialHz - 2 * hz) / 1000.0;
    for (int s = 0; s < 2; ++s) {
      swellRate_[s][k] = kTwoPi * UniformIn(swells, kSwellSlowestHz, kSwellFastestHz);
      swellPhase_[s][k] = kTwoPi * swells.Uniform();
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
  for (int i = 0; i < harmonics_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double partialHz = (i + 1) * hz_;
    double db = common + plateauDb_[k] + bloom * bloomWeight_[k];
    if (partialHz > edge) db -= std::min(kCutDbPerKHz * (partialHz - edge) / 1000.0, kCutFloorDb);
    if (i > 0) {
      db += swellHalf * (0.6 * std::sin(swellRate_[0][k] * t + swellPhase_[0][k]) +
                         0.4 * std::sin(swellRate_[1][k] * t + swellPhase_[1][k]));
    }
    const double target = DbToAmplitude(db);
    if (position_ == 0) amp_[k] = target;
    ampStep_[k] = (target - amp_[k]) / kBlock;
  }
}

void TamburaVoice::AddTo(double* out, std::size_t count) {
  const auto onset = static_cast<std::int64_t>(std::lround(kOnsetSeconds * kSampleRate));
  const auto fade = static_cast<std::int64_t>(std::lround(kFadeSeconds * kSampleRate));
  for (std::size_t n = 0; n < count && position_ < length_; ++n) {
    if (position_ % kBlock == 0) {
      if (position_ > 0) PlanBlock();
      // Keeps each oscillator on the unit circle against rounding drift.
      for (int i = 0; i < harmonics_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double g = 1.5 - 0.5 * (re_[k] * re_[k] + im_[k] * im_[k]);
        re_[k] *= g;
        im_[k] *= g;
      }
    }
    double x = 0.0;
    for (int i = 0; i < harmonics_; ++i) {
      const auto k = static_cast<std::size_t>(i);
      x += amp_[k] * im_[k];
      const double re = re_[k] * cosStep_[k] - im_[k] * sinStep_[k];
      im_[k] = re_[k] * sinStep_[k] + im_[k] * cosStep_[k];
      re_[k] = re;
      amp_[k] += ampStep_[k];
    }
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
    out[n] += gate * x;
    ++position_;
  }
}

std::vector<double> RenderTamburaCycle(double saHz, std::uint64_t seed, bool varied) {
  const int length = kDroneCycleSamples;
  std::vector<double> cycle(static_cast<std::size_t>(length), 0.0);
  std::vector<double> note(static_cast<std::size_t>(length));
  DeterministicRandom random(seed);
  TamburaVoice voice(0.5 * saHz);
  for (const TamburaString& string : TamburaStrings()) {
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
