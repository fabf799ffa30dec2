#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/outcome.h"
#include "playback/note_renderer.h"
#include "practice/name_swaras/notes_to_play.h"

namespace nadavex::naming {

// The instrument a round plays on, as the note renderer takes it.
struct NoteVoice {
  int32_t instrument = 1;
  std::string tableFile;
  double saHz = 0.0;  // the instrument's Sa: the notes are its ratios over it
};

// The samples of a note list at the library's rate, each note placed at its
// start: rendered one note at a time, edges faded, over no drone (the drone
// is mixed in by the player). Refused, with the renderer's fault in words,
// when the renderer refuses.
music::Outcome<std::vector<int16_t>> RenderNoteList(NoteRenderer& renderer,
                                                    const std::vector<PlayNote>& notes,
                                                    const NoteVoice& voice);

// Where a note starts in those samples.
std::size_t SampleOfMs(std::int64_t ms);

}  // namespace nadavex::naming
