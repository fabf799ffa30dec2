// The swaras Sing along shows, names and offers as targets in a raga: the
// raga's own swaras (its arohana's and avarohana's together), placed in
// octaves at their just ratios over Sa.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "music/raga_catalog.h"
#include "music/swara_notation.h"

namespace nadavex::sing {

// The raga Sing along starts in; it gives the just swaras the program has
// always shown.
inline constexpr const char* kStartRaga = "Shankarabharanam";

// The raga's swaras in every octave whose place lies from `lowestCents` to
// `highestCents` over Sa, lowest first.
std::vector<music::Swara> SwarasBetween(const music::Raga& raga, double lowestCents,
                                        double highestCents);

// What the learner may aim at in the raga: its swaras from Sa up, then the
// upper Sa.
std::vector<music::Swara> TargetSwaras(const music::Raga& raga);

// The raga's swara nearest to a pitch `cents` over Sa, in any octave, and
// the signed cents from it to the pitch.
struct NearestSwara {
  music::Swara swara;
  double cents = 0.0;
};
NearestSwara FindNearestSwara(const music::Raga& raga, double cents);

// The index of the choice on the place of `wanted` (same position and
// octave), or else of the choice nearest to it in cents; `choices` must not
// be empty.
std::size_t ClosestChoice(const std::vector<music::Swara>& choices, const music::Swara& wanted);
std::size_t ClosestChoice(const std::vector<music::Swara>& choices, double cents);

// The swara's ratio over Sa in lowest terms: "9/8", "1", "2" for S', "15/16"
// for N3,.
std::string RatioText(const music::Swara& swara);

}  // namespace nadavex::sing
