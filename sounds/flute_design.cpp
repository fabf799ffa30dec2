#include "flute_design.h"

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

constexpr std::array<StageSpectrum, kFluteStages> kStages = {{
    {true, {}},                     // onset: the first 50 ms rise from silence
    {false, {0.0, -13.0, -26.0}},   // sustain
    {false, {0.5, -12.0, -24.0}},   // release starts (breath pushes a little)
    {false, {-8.0, -24.0, -44.0}},  // late release: the upper partials go first
    {true, {}},                     // end: the level the release aims at
}};

// The sustained tone's level below the table's peak limit. A near-sine at
// 0.5-1.6 kHz that never decays sounds far louder than the plucked veena at
// the same RMS; this keeps the two instruments of like loudness over a note.
constexpr double kSustainBelowLimitDb = -9.0;

}  // namespace

double fluteSustainRms() {
  std::vector<double> amplitudes;
  for (double db : kStages[1].db) amplitudes.push_back(dbToAmplitude(db));
  return harmonicRms(amplitudes) * kPeakLimit * dbToAmplitude(kSustainBelowLimitDb) /
         peakOf(harmonicPeriod(amplitudes, kTableLength));
}

WaveTableFile makeFluteTables() {
  std::vector<double> sustain;
  for (double db : kStages[1].db) sustain.push_back(dbToAmplitude(db));
  const double scale = fluteSustainRms() / harmonicRms(sustain);

  TableSet set;
  for (const StageSpectrum& stage : kStages) {
    std::vector<double> amplitudes;
    if (!stage.silent) {
      for (double db : stage.db) amplitudes.push_back(dbToAmplitude(db));
    }
    set.stages.push_back(quantise(harmonicPeriod(amplitudes, kTableLength), scale));
  }
  WaveTableFile file;
  file.sets.assign(kTableSets, set);
  return file;
}

}  // namespace nadavex::sounds
