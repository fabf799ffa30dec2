#pragma once

#include <cstdint>

#include "note_player.h"
#include "play_settings.h"
#include "tuning_state.h"

namespace nadavex {

class PlayDriver;
class TuningModel;

// What a play request takes from the tuning state as it stands now.
PlaySettings playSettingsOf(const TuningState& state);

// The tuning handlers' notes, handed to the play driver with the settings of
// the tuning state at the moment of each call.
class DriverNotePlayer : public NotePlayer {
 public:
  // Keeps references only; `model` is read at each call, so it may be
  // constructed after this object.
  DriverNotePlayer(PlayDriver& driver, const TuningModel& model) : driver_(driver), model_(model) {}
  void PlayNote(float freq, int16_t dur) override;

 private:
  PlayDriver& driver_;
  const TuningModel& model_;
};

}  // namespace nadavex
