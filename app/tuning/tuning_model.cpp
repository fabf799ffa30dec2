/*
 * Turns clicks into changes of one shared state_, and from there into label texts, observer calls
 * and notes. Choosing a sruthi, an instrument or a target note recomputes the frequencies and puts
 * the tuned note back on Sa; the step buttons then move it towards the target, and ShowResult
 * compares the two. State and labels are brought up to date before a note starts, because another
 * handler may run while it sounds.
 */
#include "tuning/tuning_model.h"

#include <utility>

#include "tuning/control_plays.h"
#include "tuning/number_text.h"
#include "tuning/result_text.h"

namespace nadavex {

// The player and the labels are held by reference, so both must outlive the model.
TuningModel::TuningModel(NotePlayer& player, TuningLabels& labels, std::string decimalSeparator)
    : player_(player),
      labels_(labels),
      decimalSeparator_(std::move(decimalSeparator)),
      state_(StartTuningState()) {}

void TuningModel::ShowTarget() {
  labels_.SetLabelText(TuningLabel::lblcFreq,
                       PatternText(state_.TargetFreq, "0.0", decimalSeparator_));
}

// Only formats what state_ holds: SaFreq and TargetFreq must both be recomputed before this is
// called.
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
  // The test comes before the cast, which would turn a negative index into a huge one. Its bound
  // is the length of DroneFiles, the shorter of the two arrays read below.
  if (index < 0 || index >= kSruthiCount) return;
  const auto i = static_cast<std::size_t>(index);
  state_.DroneFile = state_.DroneFiles[i];
  // SruthiFreqs holds veena values, so the instrument in force has to be applied here. The ratio
  // stays as chosen and the target follows the new Sa: 196 Hz with 3/2 gives 294.
  state_.SaFreq = SaFreqOf(state_.SruthiFreqs[i], state_.Instrument);
  state_.TunedFreq = state_.SaFreq;
  state_.TargetFreq = TargetOf(state_.SaFreq, state_.RatioNum, state_.RatioDen);
  ShowSaAndTarget();
  TellSettingsChosen();
}

void TuningModel::ChooseInstrument(InstrumentOption option) {
  // Scaling by 4 is exact, so switching back and forth never drifts, and
  // the Sa is the one SaFreqOf gives for the sruthi on this instrument.
  const int32_t instrument = InstrumentNumberOf(option);
  // Without this test, choosing the flute twice would scale Sa twice. As it is, 164.8 becomes
  // 659.2 once and returns to 164.8 on the veena. The lines after the block run even when the
  // instrument is unchanged, so the tuned note still goes back to Sa.
  if (state_.Instrument != instrument) {
    if (instrument == kInstrumentVeena) {
      state_.SaFreq /= kFluteSaFactor;
    } else {
      state_.SaFreq *= kFluteSaFactor;
    }
    state_.Instrument = instrument;
  }
  state_.TableFile = TableFileOf(option);
  state_.TunedFreq = state_.SaFreq;
  labels_.SetLabelText(TuningLabel::lblSruthi, PlainNumberText(state_.SaFreq) + " hz");
  state_.TargetFreq = TargetOf(state_.SaFreq, state_.RatioNum, state_.RatioDen);
  ShowTarget();
  TellSettingsChosen();
}

// Common to offered and unoffered targets, and silent towards the observer; ChooseTargetNote adds
// that call itself. The ratio is stored, not just the frequency, because later changes of sruthi
// or instrument derive the target from it again.
void TuningModel::SetTarget(int16_t ratioNum, int16_t ratioDen, const std::string& name) {
  state_.TunedFreq = state_.SaFreq;
  state_.RatioNum = ratioNum;
  state_.RatioDen = ratioDen;
  state_.TargetFreq = TargetOf(state_.SaFreq, state_.RatioNum, state_.RatioDen);
  ShowTarget();
  labels_.SetLabelText(TuningLabel::lblCNoteName, name);
}

void TuningModel::ChooseTargetNote(TargetNoteOption option) {
  const TargetNote note = TargetNoteOf(option);
  SetTarget(note.ratioNum, note.ratioDen, note.name);
  TellSettingsChosen();
}

void TuningModel::SetUnofferedTarget(int16_t ratioNum, int16_t ratioDen, const std::string& name) {
  SetTarget(ratioNum, ratioDen, name);
}

void TuningModel::ChooseDroneVolume(DroneVolumeOption option) {
  state_.DroneVol = DroneVolOf(option);
}

// The frequency arrives as a copy, so a handler that moves TunedFreq during the note does not
// alter this one.
void TuningModel::PlayNoteAtButtonLength(float freq) {
  state_.NoteDur = kPlayButtonCs;
  player_.PlayNote(freq, state_.NoteDur, state_);
}

void TuningModel::PlaySa() {
  PlayNoteAtButtonLength(state_.SaFreq);
}
void TuningModel::PlayTunedNote() {
  PlayNoteAtButtonLength(state_.TunedFreq);
}
void TuningModel::PlayCorrectNote() {
  // TargetFreq is read after this call returns, so a target set by the observer here is the one
  // that plays.
  if (observer_ != nullptr) observer_->CorrectNotePlayed();
  PlayNoteAtButtonLength(state_.TargetFreq);
}

void TuningModel::PlayThaaraSa() {
  // The upper Sa is a temporary; neither SaFreq nor NoteDur changes.
  player_.PlayNote(UpperSaOf(state_.SaFreq), kPlayButtonCs, state_);
}

void TuningModel::StepCoarse(int step) {
  // The old result no longer describes the note about to sound.
  labels_.SetLabelText(TuningLabel::lblShow, "");
  // Stored before the note starts, so a click handled while it sounds steps on from the new
  // frequency.
  state_.TunedFreq = CoarseStepOf(state_.TunedFreq, step);
  state_.NoteDur = kStepButtonCs;
  labels_.SetLabelText(TuningLabel::lblNoteFr, PlainNumberText(state_.TunedFreq));
  TellStepped();
  player_.PlayNote(state_.TunedFreq, state_.NoteDur, state_);
}

void TuningModel::StepSmall(int direction) {
  // The target is passed in for the snap. From an Sa of 164.8 to a target of 247.2 is 82.4 Hz, a
  // distance that whole-hertz steps alone cannot cover.
  state_.TunedFreq = SmallStepOf(state_.TunedFreq, state_.TargetFreq, direction);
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
  // Reads the state without changing it, so asking again before another step gives the same text.
  labels_.SetLabelText(TuningLabel::lblShow, ResultText(state_.SaFreq, state_.TunedFreq,
                                                        state_.TargetFreq, decimalSeparator_));
  if (observer_ != nullptr) observer_->ResultShown();
}

}  // namespace nadavex
