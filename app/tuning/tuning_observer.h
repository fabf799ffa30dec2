#pragma once

namespace nadavex {

// Told of the user's actions on the tuning state, for a practice mode that
// follows the exercise. Each call comes while the handler runs: after the
// state has changed and before any note plays, so the order of the calls is
// the order of the clicks even when one handler runs inside another's note.
class TuningObserver {
 public:
  virtual ~TuningObserver() = default;
  // A sruthi, an instrument or a target note was chosen.
  virtual void SettingsChosen() {}
  // One of the six step buttons moved the tuned note.
  virtual void Stepped() {}
  // "Play the (correct) Chosen Note" was pressed.
  virtual void CorrectNotePlayed() {}
  // The result text has just been written.
  virtual void ResultShown() {}
};

}  // namespace nadavex
