/*
 * Turns a request's frequency and duration into the fixed-length word arrays the synthesizer reads
 * as scripts.
 */
#include "playback/note_scripts.h"

#include <cmath>
#include <limits>

namespace nadavex {

int32_t PitchWord(float freq) {
  // A float times 10 is exact in double precision; round that exact product.
  double product = static_cast<double>(freq) * 10.0;
  if (std::isnan(product)) return 0;
  double lower = std::floor(product);
  double rest = product - lower;
  double rounded = lower;
  // A tie goes to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5, whose floor is -3,
  // becomes -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
  // An infinite product makes rest NaN, so rounded stays infinite and is caught by these limits
  // before the cast.
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(rounded);
}

NoteScriptWords MakeNoteScript(float freq, int16_t dur, int32_t instrument) {
  int32_t set = instrument == kInstrumentVeenaNumber ? VeenaTableSet(freq) : kOtherInstrumentSet;
  return {kRest, kLeadInCs, kNoteOnePoint, set, PitchWord(freq), dur, kPhraseEnd, kScriptEnd};
}

DroneScriptWords MakeDroneScript(int16_t dur) {
  return {kRest, dur, kPhraseEnd, kScriptEnd};
}

}  // namespace nadavex
