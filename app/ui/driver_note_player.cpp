/*
 * Copies the instrument, drone and table fields into fresh settings for every note, so a change in
 * the model counts from the next note on.
 */
#include "driver_note_player.h"

#include "play_driver.h"
#include "tuning_model.h"

namespace nadavex {

PlaySettings playSettingsOf(const TuningState& state) {
  PlaySettings settings;
  settings.instrument = state.Instrument;
  settings.droneVol = state.DroneVol;
  settings.droneFile = state.DroneFile;
  settings.tableFile = state.TableFile;
  return settings;
}

void DriverNotePlayer::PlayNote(float freq, int16_t dur) {
  driver_.PlayNote(freq, dur, playSettingsOf(model_.State()));
}

}  // namespace nadavex
