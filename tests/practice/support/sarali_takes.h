#pragma once

#include <vector>

#include "practice/varisai/take.h"

namespace nadavex::testing {

inline constexpr int kSaraliCount = 14;

// Sarali varisai `number` (1 to 14) from the program's exercises, in
// Shankarabharanam on Adi tala's grid as the practice plans it: `speed` 1, 2
// or 3 gives 1, 2 or 4 swaras a beat, held places lengthen their swara, and
// the first swara starts `startSeconds` into the take (no count-in). Throws
// when the practice refuses the choice.
std::vector<varisai::ExpectedSwara> SaraliTake(int number, double bpm, int speed,
                                               double startSeconds);

}  // namespace nadavex::testing
