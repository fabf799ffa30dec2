// The 72 melakartas: their swaras follow from the number by the rule of the
// chakras, their names are the traditional ones.
#pragma once

#include <array>

#include "music/swara_notation.h"

namespace nadavex::music {

inline constexpr int kMelakartaCount = 72;

// The seven swaras S R G M P D N of melakarta `number` (1 to 72) in the
// middle octave. Numbers 1-36 take M1 and 37-72 M2; within each half the
// chakra of six (number - 1) mod 36 div 6 picks the R/G pair in the order
// R1 G1, R1 G2, R1 G3, R2 G2, R2 G3, R3 G3, and the place in the chakra
// picks the D/N pair in the same order.
std::array<Swara, 7> MelakartaScale(int number);

// The traditional name of melakarta `number` (1 to 72): "Mayamalavagowla".
const char* MelakartaName(int number);

// The chakra (1 to 12) holding melakarta `number`, and its name: "Indu".
int ChakraOf(int number);
const char* ChakraName(int chakra);

}  // namespace nadavex::music
