#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "practice/varisai/take.h"

namespace nadavex::varisai {

struct SwaraResult;

// The report's worst mistakes in words, worst first and at most `count`:
// swaras missed or held into the next, a swara's pitch averaged over its
// repeats in the same direction ("G3 in the descent is 18 cents flat on
// average"), and the timing averaged over each anga ("you rush the second
// drutam by 80 ms"). Only what lies outside the tolerances is named.
std::vector<std::string> WorstSentences(const std::vector<ExpectedSwara>& swaras,
                                        const std::vector<SwaraResult>& results,
                                        double pitchToleranceCents, double timingToleranceMs,
                                        std::size_t count);

}  // namespace nadavex::varisai
