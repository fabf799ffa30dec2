#pragma once

#include "practice/ear_test/round_target.h"
#include "tuning/tuning_model.h"
#include "tuning/tuning_state.h"

namespace nadavex {

// What a round does to the main window's exercise: read the tuning state,
// choose the target note as its option would (or set one no option offers),
// place the tuned note, and clear the result text so that no number shows
// while the learner tunes.
class RoundTuning {
 public:
  virtual ~RoundTuning() = default;
  virtual const TuningState& State() const = 0;
  // The target option the main window shows as chosen.
  virtual TargetNoteOption ChosenTarget() const = 0;
  virtual void ChooseTarget(TargetNoteOption option) = 0;
  // The exercise's target becomes `target`, whose ratio no option may
  // offer; the window's options stay as they are.
  virtual void SetUnofferedTarget(const RoundTarget& target) = 0;
  virtual void SetTunedFreq(float freq) = 0;
  virtual void ClearResult() = 0;
  // Writes the result text as the result button would.
  virtual void ShowResult() = 0;
};

}  // namespace nadavex
