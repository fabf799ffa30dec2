#include "tuning/tuning_state.h"

#include <algorithm>

#include "music/sruthis.h"
#include "tuning/play_constants.h"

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
  state.SaFreq = static_cast<float>(music::kSruthis[music::kStartSruthi].saHz);
  state.TunedFreq = state.SaFreq;
  // 164.8f * 3 / 2 lies exactly halfway between two floats and rounds to the
  // even one, 247.20001220703125 - the value choosing pa gives, and one step
  // above the float nearest to 247.2.
  state.TargetFreq = TargetOf(state.SaFreq, state.RatioNum, state.RatioDen);
  state.Instrument = kInstrumentVeena;
  state.NoteDur = kStepButtonCs;
}

void SetSruthiLists(TuningState& state) {
  for (std::size_t i = 0; i < music::kSruthis.size(); ++i) {
    state.DroneFiles[i] = music::kSruthis[i].droneFile;
  }
  state.SruthiNames = {"C 1Kat", "D 2Kat", "E 3Kat", "F 4Kat", "G 5Kat"};
}

// The texts as the main window has always read them; they agree with the
// sruthis' Sa (a test holds them to it).
void SetSruthiFreqs(TuningState& state) {
  state.SruthiFreqs = {"130.8", "146.8", "164.8", "174.6", "196", "220", "233.1"};
}

void SetStartDrone(TuningState& state) {
  state.DroneFile = state.DroneFiles[music::kStartSruthi];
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
