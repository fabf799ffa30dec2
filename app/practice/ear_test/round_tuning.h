#pragma once

#include "tuning_model.h"
#include "tuning_state.h"

namespace nadavex {

// What a round does to the main window's exercise: read the tuning state,
// choose the target note as its option would, place the tuned note, and
// clear the result text so that no number shows while the learner tunes.
class RoundTuning {
 public:
  virtual ~RoundTuning() = default;
  virtual const TuningState& State() const = 0;
  virtual void ChooseTarget(TargetNoteOption option) = 0;
  virtual void SetTunedFreq(float freq) = 0;
  virtual void ClearResult() = 0;
  // Writes the result text as the result button would.
  virtual void ShowResult() = 0;
};

}  // namespace nadavex
