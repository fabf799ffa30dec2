/*
 * Turns a note request into a call on the play driver, copying the instrument, drone and table
 * settings from the state passed with that request.
 */
#include "core/driver_note_player.h"

#include "playback/play_driver.h"

namespace nadavex {

PlaySettings PlaySettingsOf(const TuningState& state) {
  PlaySettings settings;
  settings.instrument = state.Instrument;
  settings.droneVol = state.DroneVol;
  settings.droneFile = state.DroneFile;
  settings.tableFile = state.TableFile;
  return settings;
}

void DriverNotePlayer::PlayNote(float freq, int16_t dur, const TuningState& state) {
  driver_.PlayNote(freq, dur, PlaySettingsOf(state));
}

}  // namespace nadavex
