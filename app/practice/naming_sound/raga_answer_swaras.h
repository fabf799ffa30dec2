#pragma once

#include <string>
#include <vector>

#include "music/raga_catalog.h"
#include "practice/name_swaras/answer_swara.h"

namespace nadavex::naming {

// The name the history keeps for the twelve positions.
inline constexpr const char* kAllPositionsName = "all 12 positions";

// The raga's swaras as answer buttons: its swaras in the middle octave from
// S up, then the upper Sa, each at its just ratio.
std::vector<AnswerSwara> AnswerSwarasOf(const music::Raga& raga);

// All twelve positions and the upper Sa; a position with two names is named
// by both ("R2/G1").
std::vector<AnswerSwara> AllPositions();

}  // namespace nadavex::naming
