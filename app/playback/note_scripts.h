#pragma once

#include <array>
#include <cstdint>

#include "gamasynth.h"

namespace nadavex {

// The script codes the program's scripts use (the library's header defines
// the whole script format).
inline constexpr int32_t kScriptEnd = GAMASYNTH_SCRIPT_END;
inline constexpr int32_t kPhraseEnd = GAMASYNTH_PHRASE_END;
inline constexpr int32_t kRest = GAMASYNTH_REST;
inline constexpr int32_t kNoteOnePoint = GAMASYNTH_NOTE(1);

// The rest before every note, centiseconds.
inline constexpr int32_t kLeadInCs = 15;
// The table set of every note that is not played on the veena.
inline constexpr int32_t kOtherInstrumentSet = 3;
inline constexpr int32_t kInstrumentVeenaNumber = GAMASYNTH_INSTRUMENT_VEENA;

// Highest pitch in Hz (inclusive) of the veena's table sets 0 to 3; set 4
// takes every note above the last.
inline constexpr std::array<float, 4> kVeenaSetTopsHz = {200.0f, 240.0f, 320.0f, 400.0f};

using NoteScriptWords = std::array<int32_t, 8>;
using DroneScriptWords = std::array<int32_t, 4>;

// The veena's table set for a note of `freq` Hz: the first set whose top in
// kVeenaSetTopsHz is not below it (0 up to 200 Hz, zero and negative
// included, 1 to 240, 2 to 320, 3 to 400), 4 above.
int16_t VeenaTableSet(float freq);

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
