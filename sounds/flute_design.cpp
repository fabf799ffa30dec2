// The flute's recipe: three harmonics (3 x 1570 Hz stays below 5 kHz),
// one table set for every pitch, five stages that the renderer times from
// the note's length: a silent onset (the first 50 ms rise from nothing), a
// bright start of the sustain, a settled darker tone where the release
// begins (0.25 s before the end), a late release that loses the upper
// partials first (0.10 s before the end), and silence at the end.
// Measured through the library (150 cs notes, 523-1568 Hz): h2 re h1 goes
// from -9.4 to -15.0 dB and h3 from -18.6 to -29.1 dB over the sustain;
// first sample silent, last -69 dB re the peak or lower; loudness -10.60
// (523 Hz) to -8.39 LUFS (1568 Hz); 0.7 s notes 0.82 LU under the veena's
// on average over the program's notes, 1.5 s notes 1.65 LU over.
#include "flute_design.h"

#include <algorithm>
#include <array>
#include <vector>

#include "harmonic_table.h"
#include "sound_constants.h"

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
// h2 sinks about 6 dB and h3 about 10 dB re h1 instead of staying put.
constexpr std::array<StageSpectrum, kFluteStages> kStages = {{
    {true, {}},                     // onset: the first 50 ms rise from silence
    {false, {0.0, -9.0, -18.0}},    // sustain starts: bright
    {false, {0.5, -15.0, -30.0}},   // release starts: settled, darker
    {false, {-8.0, -26.0, -46.0}},  // late release: the upper partials go first
    {true, {}},                     // end: the level the release aims at
}};

// The loudest stage's peak below the table's peak limit. The flute's steady
// near-sine at 0.5-1.6 kHz sounds louder than the plucked veena at the same
// RMS; at this level the flute's 0.7 s notes are within 1 LU of the veena's
// and its 1.5 s notes within 2 LU (means over the program's notes).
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
  WaveTableFile file;
  file.sets.assign(kTableSets, set);
  return file;
}

}  // namespace nadavex::sounds
