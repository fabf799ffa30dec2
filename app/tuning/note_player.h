#pragma once

#include <cstdint>

namespace nadavex {

// Where the tuning handlers send their play requests. The window's adapter
// forwards each call to the play driver together with the instrument, drone
// and table file of the tuning state at that moment. The call returns when
// the note has finished or failed; window events (and so other handlers of
// the tuning model) may run while it waits.
class NotePlayer {
 public:
  virtual ~NotePlayer() = default;
  // freq in Hz, dur in centiseconds.
  virtual void PlayNote(float freq, int16_t dur) = 0;
};

}  // namespace nadavex
