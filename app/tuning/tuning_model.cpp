#include "tuning_model.h"

#include <cmath>
#include <utility>

#include "number_text.h"
#include "play_constants.h"
#include "result_text.h"

namespace nadavex {

namespace {

constexpr int kLargeStepHz = 48;
constexpr int kMediumStepHz = 9;
// Small steps snap onto the target's fraction only when closer than this.
constexpr float kSnapRangeHz = 10.0f;

struct TargetNote {
  int16_t ratioNum;
  int16_t ratioDen;
  const char* name;
};

TargetNote TargetNoteOf(TargetNoteOption option) {
  switch (option) {
    case TargetNoteOption::optGa:
      return {5, 4, "ga"};
    case TargetNoteOption::optMa:
      return {4, 3, "ma"};
    case TargetNoteOption::optPa:
      return {3, 2, "pa"};
    case TargetNoteOption::optUsa:
      break;
  }
  return {2, 1, "Sa"};
}

int32_t DroneVolOf(DroneVolumeOption option) {
  switch (option) {
    case DroneVolumeOption::optSruthiOff:
      return kDroneVolOff;
    case DroneVolumeOption::optsruthiHalf:
      return kDroneVolHalf;
    case DroneVolumeOption::optSruthiOn:
      break;
  }
  return kDroneVolOn;
}

float AddHz(float freq, double step) {
  return static_cast<float>(static_cast<double>(freq) + step);
}

}  // namespace

TuningModel::TuningModel(NotePlayer& player, TuningLabels& labels, std::string decimalSeparator)
    : player_(player),
      labels_(labels),
      decimalSeparator_(std::move(decimalSeparator)),
      state_(StartTuningState()) {}

void TuningModel::ShowTarget() {
  labels_.SetLabelText(TuningLabel::lblcFreq,
                       PatternText(state_.TargetFreq, "0.0", decimalSeparator_));
}

void TuningModel::ShowSaAndTarget() {
  labels_.SetLabelText(TuningLabel::lblSruthi, PlainNumberText(state_.SaFreq) + " hz");
  ShowTarget();
}

void TuningModel::TellSettingsChosen() {
  if (observer_ != nullptr) observer_->SettingsChosen();
}

void TuningModel::TellStepped() {
  if (observer_ != nullptr) observer_->Stepped();
}

void TuningModel::ChooseSruthi(int index) {
  if (index < 0 || index >= kSruthiCount) return;
  const auto i = static_cast<std::size_t>(index);
  state_.DroneFile = state_.DroneFiles[i];
  const double f = ReadDecimal(state_.SruthiFreqs[i]);
  state_.SaFreq = static_cast<float>(state_.Instrument == kInstrumentVeena ? f : f * 4);
  state_.TunedFreq = state_.SaFreq;
  state_.TargetFreq = TargetOf(state_.SaFreq, state_.RatioNum, state_.RatioDen);
  ShowSaAndTarget();
  TellSettingsChosen();
}

void TuningModel::ChooseInstrument(InstrumentOption option) {
  // Scaling by 4 is exact, so switching back and forth never drifts.
  if (option == InstrumentOption::optVeena) {
    if (state_.Instrument != kInstrumentVeena) {
      state_.Instrument = kInstrumentVeena;
      state_.SaFreq /= 4;
    }
    state_.TableFile = kVeenaTableFile;
  } else {
    if (state_.Instrument != kInstrumentFlute) {
      state_.Instrument = kInstrumentFlute;
      state_.SaFreq *= 4;
    }
    state_.TableFile = kFluteTableFile;
  }
  state_.TunedFreq = state_.SaFreq;
  labels_.SetLabelText(TuningLabel::lblSruthi, PlainNumberText(state_.SaFreq) + " hz");
  state_.TargetFreq = TargetOf(state_.SaFreq, state_.RatioNum, state_.RatioDen);
  ShowTarget();
  TellSettingsChosen();
}

void TuningModel::ChooseTargetNote(TargetNoteOption option) {
  const TargetNote note = TargetNoteOf(option);
  state_.TunedFreq = state_.SaFreq;
  state_.RatioNum = note.ratioNum;
  state_.RatioDen = note.ratioDen;
  state_.TargetFreq = TargetOf(state_.SaFreq, state_.RatioNum, state_.RatioDen);
  ShowTarget();
  labels_.SetLabelText(TuningLabel::lblCNoteName, note.name);
  TellSettingsChosen();
}

void TuningModel::ChooseDroneVolume(DroneVolumeOption option) {
  state_.DroneVol = DroneVolOf(option);
}

void TuningModel::PlayFor150(float freq) {
  state_.NoteDur = kPlayButtonCs;
  player_.PlayNote(freq, state_.NoteDur, state_);
}

void TuningModel::PlaySa() {
  PlayFor150(state_.SaFreq);
}
void TuningModel::PlayTunedNote() {
  PlayFor150(state_.TunedFreq);
}
void TuningModel::PlayCorrectNote() {
  if (observer_ != nullptr) observer_->CorrectNotePlayed();
  PlayFor150(state_.TargetFreq);
}

void TuningModel::PlayThaaraSa() {
  // The upper Sa is a temporary; neither SaFreq nor NoteDur changes.
  const float upperSa = static_cast<float>(static_cast<double>(state_.SaFreq) * 2);
  player_.PlayNote(upperSa, kPlayButtonCs, state_);
}

void TuningModel::StepCoarse(int step) {
  // The old result no longer describes the note about to sound.
  labels_.SetLabelText(TuningLabel::lblShow, "");
  state_.TunedFreq = AddHz(state_.TunedFreq, step);
  state_.NoteDur = kStepButtonCs;
  labels_.SetLabelText(TuningLabel::lblNoteFr, PlainNumberText(state_.TunedFreq));
  TellStepped();
  player_.PlayNote(state_.TunedFreq, state_.NoteDur, state_);
}

void TuningModel::StepSmall(int direction) {
  state_.TunedFreq = AddHz(state_.TunedFreq, direction);
  const double tuned = state_.TunedFreq;
  const double target = state_.TargetFreq;
  // d > 0 while the tuned note has not yet reached the target in the
  // direction of the step.
  const float d = static_cast<float>(direction > 0 ? target - tuned : tuned - target);
  const bool approaching = direction > 0 ? target > tuned : tuned > target;
  if (d < kSnapRangeHz && approaching && std::floor(static_cast<double>(d)) != d) {
    // Keep the whole hertz, take the target's fraction of a hertz.
    state_.TunedFreq = static_cast<float>((std::floor(tuned) + target) - std::floor(target));
  }
  state_.NoteDur = kStepButtonCs;
  labels_.SetLabelText(TuningLabel::lblNoteFr, PlainNumberText(state_.TunedFreq));
  TellStepped();
  player_.PlayNote(state_.TunedFreq, state_.NoteDur, state_);
  // Cleared only now: the old result stays visible while the note sounds,
  // and goes even if a new one was written meanwhile.
  labels_.SetLabelText(TuningLabel::lblShow, "");
}

void TuningModel::StepUpLarge() {
  StepCoarse(kLargeStepHz);
}
void TuningModel::StepUpMedium() {
  StepCoarse(kMediumStepHz);
}
void TuningModel::StepUpSmall() {
  StepSmall(1);
}
void TuningModel::StepDownLarge() {
  StepCoarse(-kLargeStepHz);
}
void TuningModel::StepDownMedium() {
  StepCoarse(-kMediumStepHz);
}
void TuningModel::StepDownSmall() {
  StepSmall(-1);
}

void TuningModel::ShowResult() {
  labels_.SetLabelText(TuningLabel::lblShow, ResultText(state_.SaFreq, state_.TunedFreq,
                                                        state_.TargetFreq, decimalSeparator_));
  if (observer_ != nullptr) observer_->ResultShown();
}

}  // namespace nadavex
