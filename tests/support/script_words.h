// The scripts the program hands the library, spelled with the library's
// script codes, for the expected values of tests. Header only: the tests
// that use it see the library's header and the note rules already.
#pragma once

#include <cstdint>
#include <vector>

#include "gamasynth.h"
#include "playback/note_rules/note_rules.h"

namespace nadavex::testing {

// The lead-in rest, one note of one pitch point (set, pitch word in tenths
// of Hz, steady duration), end of phrase, end of script.
inline std::vector<int32_t> NoteWords(int32_t set, int32_t pitchWord, int32_t cs) {
  return {GAMASYNTH_REST, kLeadInCs, GAMASYNTH_NOTE(1),    set,
          pitchWord,      cs,        GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
}

// A rest of `cs` centiseconds (the drone alone), end of phrase, end of script.
inline std::vector<int32_t> DroneWords(int32_t cs) {
  return {GAMASYNTH_REST, cs, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
}

}  // namespace nadavex::testing
