// The flute's recipe: three harmonics (3 x 1570 Hz stays below 5 kHz),
// one table set for every pitch, five stages that the renderer times from
// the note's length: a breathy onset (the first 50 ms, the upper harmonics
// well above their sustain, fading into it), a bright start of the sustain,
// a settled darker tone where the release begins (0.25 s before the end),
// a late release that loses the upper partials first (0.10 s before the
// end), and silence at the end. No vibrato: it is a tuning reference. The
// bounds these rules are held to, and the figures measured through the
// library, are in tests/sounds (`sounds_figures targets` prints them).
#include "sounds/flute_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "sound/sound_constants.h"
#include "sounds/harmonic_table.h"

namespace nadavex::sounds {
namespace {

// dB relative to the sustained h1; silent stages are left empty.
struct StageSpectrum {
  bool silent;
  std::array<double, kFluteHarmonics> db;
};

// A blown note settles: it speaks bright and breathy, and over the
// sustain (stage 1 to stage 2, 0.05 s to 0.25 s before the end) the upper
// partials sink while the fundamental swells a little: over a 1.5 s note
// h2 and h3 sink re h1 instead of staying put.
constexpr std::array<StageSpectrum, kFluteStages> kStages = {{
    {true, {}},                     // onset: the breath (below), not a tone
    {false, {0.0, -9.0, -18.0}},    // sustain starts: bright
    {false, {0.5, -15.0, -30.0}},   // release starts: settled, darker
    {false, {-8.0, -26.0, -46.0}},  // late release: the upper partials go first
    {true, {}},                     // end: the level the release aims at
}};

// The loudest stage's peak below the table's peak limit. The flute's steady
// near-sine at 0.5-1.6 kHz sounds louder than the plucked veena at the same
// RMS; this level holds the flute's short and long notes as loud as the
// veena's, within the bounds the tests keep (means over the program's
// notes).
constexpr double kLoudestBelowLimitDb = -5.4;

std::vector<std::vector<double>> FluteStageAmplitudes() {
  std::vector<std::vector<double>> amplitudes;
  for (const StageSpectrum& stage : kStages) {
    amplitudes.emplace_back();
    if (stage.silent) continue;
    for (double db : stage.db) amplitudes.back().push_back(DbToAmplitude(db));
  }
  return amplitudes;
}

// Scale from the played sound's units to 16-bit samples.
double FluteScale(const std::vector<std::vector<double>>& amplitudes,
                  const std::vector<int>& signs) {
  double peak = 0.0;
  for (const auto& stage : amplitudes) {
    peak = std::max(peak, PeakOf(HarmonicPeriod(stage, kTableLength, signs)));
  }
  return kPeakLimit * DbToAmplitude(kLoudestBelowLimitDb) / peak;
}

// The breath at the onset: h2 and h3 only, h3 this far above the sustain's
// first h3, shaped as sin 3u - 1.5 sin 2u round the table position where a
// note's first sample is read, which is flat to the third order there: the
// note starts quietly however loud the breath, and the breath then dies
// into the sustain over the first stage.
constexpr double kBreathOverSustainDb = 8.5;
constexpr double kLowestFluteHz = 523.0;  // the flute's lowest Sa
constexpr double kHighestFluteHz = 1570.0;

Table BreathTable(double sustainH3) {
  const double firstRead =
      0.5 * kTableLength * (kLowestFluteHz + kHighestFluteHz) / static_cast<double>(kSampleRate);
  const double b3 = sustainH3 * DbToAmplitude(kBreathOverSustainDb);
  std::vector<double> period(static_cast<std::size_t>(kTableLength));
  for (int n = 0; n < kTableLength; ++n) {
    const double u = 2.0 * std::numbers::pi * (n - firstRead) / kTableLength;
    period[static_cast<std::size_t>(n)] =
        b3 * (std::sin(3 * u) / InterpolationGain(3, kTableLength) -
              1.5 * std::sin(2 * u) / InterpolationGain(2, kTableLength));
  }
  return Quantise(period, 1.0);
}

}  // namespace

double FluteSustainRms() {
  const auto amplitudes = FluteStageAmplitudes();
  const auto signs = GentleStartSigns(amplitudes, kTableLength);
  return HarmonicRms(amplitudes[1]) * FluteScale(amplitudes, signs);
}

WaveTableFile MakeFluteTables() {
  const auto amplitudes = FluteStageAmplitudes();
  const auto signs = GentleStartSigns(amplitudes, kTableLength);
  const double scale = FluteScale(amplitudes, signs);
  TableSet set;
  for (const auto& stage : amplitudes) {
    set.stages.push_back(Quantise(HarmonicPeriod(stage, kTableLength, signs), scale));
  }
  set.stages.front() = BreathTable(amplitudes[1][2] * scale);
  WaveTableFile file;
  file.sets.assign(kTableSets, set);
  return file;
}

}  // namespace nadavex::sounds
