// The veena's recipe. Each table set holds one period per stage, the
// renderer crossfades stage k to k + 1 linearly over the fixed stage times
// 0, 0.12, 0.80, 1.30, 2.20 and 4.00 s, and the program plays 0.7 s and
// 1.5 s notes. The lowest set is the string itself: a partial's level, in
// dB re h1 at the pluck, is
//   pluck(h) + fundamental(stage) - fade(stage) x (h - 1) - decay per kHz
// for harmonic h at the set's design pitch:
//   stage 0 (0 s)     the pluck: bright, its upper partials well up;
//   stage 1 (0.12 s)  the pluck's brightness already fading;
//   stages 2-4        a long ring, the fundamental outliving its partials,
//                     so a sustained note can still be tuned by ear (the
//                     program's release damps it at the end);
//   stage 5 (4.00 s)  silence.
// The higher sets carry fewer harmonics (their top stays below 5 kHz) and
// so cannot sound the lowest set's top band; instead each stage of each set
// is tilted until its mean harmonic is a fixed fraction of the set below's,
// and scaled to the lowest set's level for that stage, so where a note
// crosses into the next set its timbre and loudness barely change.
// Phases are shared by a set's stages and chosen for the lowest peak with a
// quiet first read; stage 0 has one RMS in every set, under the peak limit.
// The bounds these rules are held to, and the figures measured through the
// library, are in tests/sounds (`sounds_figures targets` prints them).
#include "sounds/veena_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "sound/sound_constants.h"
#include "sounds/harmonic_table.h"
#include "sounds/veena_ranges.h"

namespace nadavex::sounds {
namespace {

constexpr int kShapedStages = kVeenaStages - 1;  // the last stage is silence

// Stage times in seconds (the renderer's fixed timing for the veena).
constexpr std::array<double, kShapedStages> kStageSeconds = {0.0, 0.12, 0.80, 1.30, 2.20};

// The pluck, by harmonic number (where the string is plucked decides it):
// dB re h1, linear in dB between the harmonics given. The band from h8 up
// stays strong: it is the click of the plectrum on a wire string.
constexpr std::array<int, 10> kPluckHarmonics = {1, 2, 3, 4, 6, 8, 12, 16, 20, 25};
constexpr std::array<double, 10> kPluckDb = {0, -3, -5, -8, -12, -21, -27, -31, -42, -56};

// How the fundamental's level falls, dB re the pluck at each stage time:
// a slow ring that the linear crossfades turn into a smooth decay.
constexpr std::array<double, kShapedStages> kFundamentalDb = {0.0, -0.5, -1.5, -2.5, -15.0};

// The pluck's brightness fades fast: by each stage every harmonic above h1
// has lost this much more, per harmonic number (capped).
constexpr std::array<double, kShapedStages> kFadePerHarmonicDb = {0.0, 1.3, 2.0, 2.6, 3.2};
constexpr double kFadeCapDb = 40.0;

// Upper partials lose energy faster, in proportion to their frequency in
// Hz above the fundamental: extra dB per second per kHz.
constexpr double kDecayPerKhz = 6.0;

double PluckDb(int h) {
  if (h <= kPluckHarmonics.front()) return kPluckDb.front();
  for (std::size_t i = 1; i < kPluckHarmonics.size(); ++i) {
    if (h <= kPluckHarmonics[i]) {
      const double t = static_cast<double>(h - kPluckHarmonics[i - 1]) /
                       (kPluckHarmonics[i] - kPluckHarmonics[i - 1]);
      return kPluckDb[i - 1] + t * (kPluckDb[i] - kPluckDb[i - 1]);
    }
  }
  return kPluckDb.back();
}

// Level of harmonic h of a note at `hz` at stage `stage`, dB re h1 at the pluck.
double PartialDb(int h, double hz, int stage) {
  const auto k = static_cast<std::size_t>(stage);
  const double fade = std::min(kFadePerHarmonicDb[k] * (h - 1), kFadeCapDb);
  const double decay = kDecayPerKhz * kStageSeconds[k] * (h - 1) * hz / 1000.0;
  return PluckDb(h) + kFundamentalDb[k] - fade - decay;
}

// Sets with more than 20 harmonics (h / N above 1/4) leave interpolation
// images strong enough to alias audibly into the band; a cos^2 taper over
// their top 40 % of harmonics keeps the residue low at every pitch of the
// lowest range.
constexpr int kTaperAbove = 20;
constexpr double kTaperFrom = 0.6;

double TaperDb(int h, int harmonics) {
  const double start = kTaperFrom * harmonics;
  if (harmonics <= kTaperAbove || h <= start) return 0.0;
  const double c = std::cos(std::numbers::pi / 2.0 * (h - start) / (harmonics + 1 - start));
  return 20.0 * std::log10(c * c);
}

// Table indices a set's first read can land on: the first sample is read
// at phase 80 f / 11025, between the two table samples around it.
std::pair<int, int> FirstReadIndices(int set) {
  const auto s = static_cast<std::size_t>(set);
  const double low = kTableLength * kVeenaSetLowHz[s] / kSampleRate;
  const double high = kTableLength * kVeenaSetHighHz[s] / kSampleRate;
  return {static_cast<int>(std::floor(low)), static_cast<int>(std::ceil(high))};
}

// Amplitude-weighted mean harmonic number of a stage.
double HarmonicCentroid(const std::vector<double>& db) {
  double weighted = 0.0, total = 0.0;
  for (std::size_t i = 0; i < db.size(); ++i) {
    const double a = DbToAmplitude(db[i]);
    weighted += static_cast<double>(i + 1) * a;
    total += a;
  }
  return weighted / total;
}

// The long ring makes a note loud for its peak: this far under the peak
// limit its short notes match the flute's and it stands over the drone at
// the program's drone volumes as the flute does.
constexpr double kUnderPeakLimitDb = -0.9;

// Each set's mean harmonic, stage by stage, is this fraction of the set
// below's: a set with fewer harmonics cannot match the one below fully
// without a peaky waveform (the shared peak limit sets every set's
// loudness), and the ear takes a step this small for the same instrument.
// The highest set steps less: its five harmonics leave out the whole band
// that the set below still plays, which the ear hears as a larger step.
constexpr double kBrightnessStep = 0.93;
constexpr double kHighestBrightnessStep = 0.97;

std::vector<double> Tilted(const std::vector<double>& db, double tilt) {
  std::vector<double> t = db;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] += tilt * static_cast<double>(i);
  return t;
}

// Tilts the harmonics (dB per harmonic above h1, up or down) until the
// amplitude-weighted mean harmonic is `targetCentroid`.
void MatchBrightness(std::vector<double>& db, double targetCentroid) {
  double low = -12.0, high = 12.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2.0;
    (HarmonicCentroid(Tilted(db, mid)) < targetCentroid ? low : high) = mid;
  }
  db = Tilted(db, low);
}

double RmsDb(const std::vector<double>& db) {
  std::vector<double> amplitudes(db.size());
  std::transform(db.begin(), db.end(), amplitudes.begin(), DbToAmplitude);
  return 20.0 * std::log10(HarmonicRms(amplitudes));
}

}  // namespace

int VeenaHarmonicCount(int set) {
  const double top = kVeenaSetHighHz[static_cast<std::size_t>(set)];
  const int count = static_cast<int>(std::floor(kHighestHarmonicHz / top));
  if (set < kVeenaSetsUsed - 1) return count;
  return std::min(count, static_cast<int>(std::floor(kNyquistHz / kVeenaAliasFreeUpToHz)));
}

StageLevels VeenaStageLevels(int set) {
  StageLevels levels = VeenaStageLevels(set, VeenaHarmonicCount(set));
  if (set == 0) return levels;
  const StageLevels below = VeenaStageLevels(set - 1);
  const StageLevels lowest = VeenaStageLevels(0, VeenaHarmonicCount(0));
  const double lowestStart = RmsDb(lowest.front());
  for (std::size_t k = 0; k < levels.size(); ++k) {
    MatchBrightness(levels[k],
                    (set == kVeenaSetsUsed - 1 ? kHighestBrightnessStep : kBrightnessStep) *
                        HarmonicCentroid(below[k]));
  }
  // Each stage as far under stage 0 as the lowest set's, so every set
  // decays alike.
  const double start = RmsDb(levels.front());
  for (std::size_t k = 1; k < levels.size(); ++k) {
    const double offset = (RmsDb(lowest[k]) - lowestStart) - (RmsDb(levels[k]) - start);
    for (double& d : levels[k]) d += offset;
  }
  return levels;
}

StageLevels VeenaStageLevels(int set, int harmonics) {
  const double hz = VeenaDesignHz(set);
  StageLevels levels(kShapedStages, std::vector<double>(static_cast<std::size_t>(harmonics)));
  for (int k = 0; k < kShapedStages; ++k) {
    for (int h = 1; h <= harmonics; ++h) {
      levels[static_cast<std::size_t>(k)][static_cast<std::size_t>(h - 1)] =
          PartialDb(h, h * hz, k) + TaperDb(h, harmonics);
    }
  }
  return levels;
}

WaveTableFile MakeVeenaTables() {
  struct Shaped {
    std::vector<std::vector<double>> periods;
    double rms = 0.0;   // of stage 0 as played
    double peak = 0.0;  // over every stage's samples
  };
  std::vector<Shaped> shaped(kVeenaSetsUsed);
  for (int set = 0; set < kVeenaSetsUsed; ++set) {
    Shaped& s = shaped[static_cast<std::size_t>(set)];
    std::vector<std::vector<double>> amplitudes;
    for (const auto& stage : VeenaStageLevels(set)) {
      amplitudes.emplace_back();
      for (double db : stage) amplitudes.back().push_back(DbToAmplitude(db));
    }
    const auto [first, last] = FirstReadIndices(set);
    const std::vector<double> phases = QuietStartPhases(amplitudes, kTableLength, first, last);
    s.rms = HarmonicRms(amplitudes.front());
    for (const auto& stage : amplitudes) {
      s.periods.push_back(HarmonicPeriodPhased(stage, kTableLength, phases));
      s.peak = std::max(s.peak, PeakOf(s.periods.back()));
    }
  }
  // One stage-0 loudness for all sets, as high as the peakiest set allows.
  double rms = kPeakLimit;
  for (const Shaped& s : shaped) rms = std::min(rms, kPeakLimit * s.rms / s.peak);
  rms *= DbToAmplitude(kUnderPeakLimitDb);

  WaveTableFile file;
  for (int set = 0; set < kTableSets; ++set) {
    const Shaped& s = shaped[static_cast<std::size_t>(std::min(set, kVeenaSetsUsed - 1))];
    TableSet tables;
    for (const auto& period : s.periods) tables.stages.push_back(Quantise(period, rms / s.rms));
    tables.stages.push_back(Table(kTableLength, 0));
    file.sets.push_back(std::move(tables));
  }
  return file;
}

}  // namespace nadavex::sounds
