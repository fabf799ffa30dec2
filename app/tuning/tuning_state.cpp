#include "tuning_state.h"

#include <algorithm>

#include "play_constants.h"

namespace nadavex {

float TargetOf(float saFreq, int16_t ratioNum, int16_t ratioDen) {
  // A zero denominator never comes from the target-note options; keep the
  // result finite rather than dividing by zero.
  if (ratioDen == 0) return saFreq;
  return static_cast<float>(static_cast<double>(saFreq) * ratioNum / ratioDen);
}

void SetStartTableFile(TuningState& state) {
  state.TableFile = kVeenaTableFile;
}

void SetStartTuningValues(TuningState& state) {
  state.RatioNum = 3;
  state.RatioDen = 2;
  state.SaFreq = 164.8f;
  state.TunedFreq = 164.8f;
  // 164.8f * 3 / 2 lies exactly halfway between two floats and rounds to the
  // even one, 247.20001220703125 - the value choosing pa gives, and one step
  // above the float nearest to 247.2.
  state.TargetFreq = TargetOf(state.SaFreq, state.RatioNum, state.RatioDen);
  state.Instrument = kInstrumentVeena;
  state.NoteDur = kStepButtonCs;
}

void SetSruthiLists(TuningState& state) {
  std::copy(data_files::kDrones.begin(), data_files::kDrones.end(), state.DroneFiles.begin());
  state.SruthiNames = {"C 1Kat", "D 2Kat", "E 3Kat", "F 4Kat", "G 5Kat"};
}

void SetSruthiFreqs(TuningState& state) {
  state.SruthiFreqs = {"130.8", "146.8", "164.8", "174.6", "196", "220", "233.1"};
}

void SetStartDrone(TuningState& state) {
  state.DroneFile = state.DroneFiles[2];
  state.DroneVol = kDroneVolOff;
}

TuningState StartTuningState() {
  TuningState state;
  SetStartTableFile(state);
  SetStartTuningValues(state);
  SetSruthiLists(state);
  SetSruthiFreqs(state);
  SetStartDrone(state);
  return state;
}

}  // namespace nadavex
