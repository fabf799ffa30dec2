#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "tuning/note_player.h"
#include "tuning/tuning_labels.h"
#include "tuning/tuning_observer.h"
#include "tuning/tuning_options.h"
#include "tuning/tuning_state.h"

namespace nadavex {

// The main window's tuning handlers over the tuning state; what each
// button plays comes from the functions of control_plays.h. Each handler
// reads the state when it runs and writes the labels it owns. PlayNote may
// run other handlers while it waits (window events keep being dispatched),
// so nothing here holds a reference into the state across that call.
class TuningModel {
 public:
  // The state starts as StartTuningState(). decimalSeparator is the user's
  // locale's, used for the target frequency and the percent error.
  TuningModel(NotePlayer& player, TuningLabels& labels, std::string decimalSeparator = ".");

  const TuningState& State() const { return state_; }
  // For the start-up, which sets the initial values step by step.
  TuningState& MutableState() { return state_; }
  void SetDecimalSeparator(std::string separator) { decimalSeparator_ = std::move(separator); }
  // At most one observer; nullptr removes it. It must outlive the model or
  // be removed first.
  void SetObserver(TuningObserver* observer) { observer_ = observer; }

  // optSruthi element index (0 to 4); any other index is ignored.
  void ChooseSruthi(int index);
  void ChooseInstrument(InstrumentOption option);
  void ChooseTargetNote(TargetNoteOption option);
  // For a practice mode, a target note that no option offers: the ratio,
  // target frequency, tuned note and labels as a choice of target sets
  // them. The options stay as they are and the observer is not told, since
  // nobody chose it in the window.
  void SetUnofferedTarget(int16_t ratioNum, int16_t ratioDen, const std::string& name);
  // Sets DroneVol only; nothing plays.
  void ChooseDroneVolume(DroneVolumeOption option);

  void PlaySa();           // cmdSa
  void PlayTunedNote();    // cmdNote
  void PlayCorrectNote();  // cmdCorrect
  void PlayThaaraSa();     // cmdThaara

  void StepUpLarge();     // cmdUL, +48 Hz
  void StepUpMedium();    // cmdUM, +9 Hz
  void StepUpSmall();     // cmdUS, +1 Hz with the snap
  void StepDownLarge();   // cmdDL, -48 Hz
  void StepDownMedium();  // cmdDM, -9 Hz
  void StepDownSmall();   // cmdDS, -1 Hz with the snap

  void ShowResult();  // cmdShow

 private:
  void ShowSaAndTarget();
  void ShowTarget();
  void SetTarget(int16_t ratioNum, int16_t ratioDen, const std::string& name);
  void PlayNoteAtButtonLength(float freq);
  void StepCoarse(int step);
  void StepSmall(int direction);
  void TellSettingsChosen();
  void TellStepped();

  NotePlayer& player_;
  TuningLabels& labels_;
  std::string decimalSeparator_;
  TuningState state_;
  TuningObserver* observer_ = nullptr;
};

}  // namespace nadavex
