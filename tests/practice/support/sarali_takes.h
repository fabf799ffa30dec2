#pragma once

#include <string>
#include <vector>

#include "take.h"

namespace nadavex::testing {

// Sarali varisai 1 to 3 in degree notation (S R G M P D N, S' upper),
// written here for the tests alone until the exercises' own data is at hand.
extern const char* const kSaraliVarisai[3];

// An exercise's expected swaras in Shankarabharanam (S R2 G3 M1 P D2 N3) on
// Adi tala's grid: `speed` 1, 2 or 3 gives 1, 2 or 4 swaras a beat, starting
// `startSeconds` into the take. Each avartanam's first half is the ascent and
// its second the descent in these exercises; the angas are named "the
// laghu", "the first drutam", "the second drutam".
std::vector<varisai::ExpectedSwara> SaraliTake(const std::string& degrees, double bpm, int speed,
                                               double startSeconds);

}  // namespace nadavex::testing
