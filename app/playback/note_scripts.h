#pragma once

#include <array>
#include <cstdint>

#include "gamasynth.h"
#include "playback/note_rules/note_rules.h"

namespace nadavex {

// The script codes the program's scripts use (the library's header defines
// the whole script format).
inline constexpr int32_t kScriptEnd = GAMASYNTH_SCRIPT_END;
inline constexpr int32_t kPhraseEnd = GAMASYNTH_PHRASE_END;
inline constexpr int32_t kRest = GAMASYNTH_REST;
inline constexpr int32_t kNoteOnePoint = GAMASYNTH_NOTE(1);

inline constexpr int32_t kInstrumentVeenaNumber = GAMASYNTH_INSTRUMENT_VEENA;

using NoteScriptWords = std::array<int32_t, 8>;
using DroneScriptWords = std::array<int32_t, 4>;

// freq x 10 rounded to the nearest integer, halfway cases to the even one:
// the pitch word in tenths of Hz. Values beyond 32 bits are held at the
// nearest limit and a NaN gives 0, so no input leads to an undefined
// conversion.
int32_t PitchWord(float freq);

// A rest of 0.15 s, then one note of one pitch point, end of phrase, end of
// script.
NoteScriptWords MakeNoteScript(float freq, int16_t dur, int32_t instrument);

// A rest of `dur` centiseconds (the drone alone), end of phrase, end of
// script.
DroneScriptWords MakeDroneScript(int16_t dur);

}  // namespace nadavex
