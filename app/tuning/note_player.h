#pragma once

#include <cstdint>

#include "tuning/tuning_state.h"

namespace nadavex {

// Where the tuning handlers send their play requests. Each request carries
// the tuning state it was made in, whose Instrument, DroneVol, DroneFile and
// TableFile go with the note. The call returns when the note has finished or
// failed; window events (and so other handlers of the tuning model) may run
// while it waits and change the state, so a player takes what it needs from
// `state` before it waits.
class NotePlayer {
 public:
  virtual ~NotePlayer() = default;
  // freq in Hz, dur in centiseconds.
  virtual void PlayNote(float freq, int16_t dur, const TuningState& state) = 0;
};

}  // namespace nadavex
