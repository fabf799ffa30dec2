#pragma once

#include <cstdint>

#include "playback/play_settings.h"
#include "tuning/note_player.h"
#include "tuning/tuning_state.h"

namespace nadavex {

class PlayDriver;

// What a play request takes from the tuning state it was made in.
PlaySettings PlaySettingsOf(const TuningState& state);

// The tuning handlers' notes, handed to the play driver with the settings of
// the state each request carries.
class DriverNotePlayer : public NotePlayer {
 public:
  explicit DriverNotePlayer(PlayDriver& driver) : driver_(driver) {}
  void PlayNote(float freq, int16_t dur, const TuningState& state) override;

 private:
  PlayDriver& driver_;
};

}  // namespace nadavex
