/*
 * Lays a round out in time: Sa at 0, a gap, then the swaras end to end. With the default timing
 * three swaras start at 1200, 1900 and 2600 ms, and EndMs gives 3300; for an empty list it gives
 * 0.
 */
#include "practice/name_swaras/notes_to_play.h"

#include <algorithm>

namespace nadavex::naming {

std::vector<PlayNote> NotesToPlay(const std::vector<AnswerSwara>& sequence,
                                  const NoteTiming& timing) {
  std::vector<PlayNote> notes;
  notes.reserve(sequence.size() + 1);
  notes.push_back({Ratio{1, 1}, 0, timing.saMs});
  std::int64_t start = timing.saMs + timing.gapAfterSaMs;
  for (const AnswerSwara& swara : sequence) {
    notes.push_back({swara.ratio, start, timing.swaraMs});
    start += timing.swaraMs;
  }
  return notes;
}

std::int64_t EndMs(const std::vector<PlayNote>& notes) {
  std::int64_t end = 0;
  for (const PlayNote& note : notes) end = std::max(end, note.startMs + note.durationMs);
  return end;
}

}  // namespace nadavex::naming
