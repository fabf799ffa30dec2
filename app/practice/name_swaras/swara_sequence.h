#pragma once

#include <cstddef>
#include <vector>

#include "practice/ear_test/random_source.h"
#include "practice/name_swaras/answer_swara.h"

namespace nadavex::naming {

inline constexpr int kShortestSequence = 1;
inline constexpr int kLongestSequence = 4;

// Draws the swaras a round plays after Sa, as places in `answerable` (the
// answer buttons), uniformly. Two neighbours in the sequence are never the
// same pitch, since a note played twice in a row is heard as one held note;
// only a set of a single pitch repeats it. The length is kept within 1 to 4;
// an empty set gives an empty sequence.
std::vector<std::size_t> ChooseSequence(const std::vector<AnswerSwara>& answerable, int length,
                                        RandomSource& random);

}  // namespace nadavex::naming
