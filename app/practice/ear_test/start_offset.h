#pragma once

#include "music/cents.h"
#include "practice/ear_test/random_source.h"

namespace nadavex {

// A round's tuned note starts this far from the target, either side.
inline constexpr double kMinStartCents = 20.0;
inline constexpr double kMaxStartCents = 150.0;

// A signed offset in cents, uniform over [-150, -20] and [20, 150].
double DrawStartCents(RandomSource& random);

// The target moved by `cents`, rounded to 0.1 Hz. Where the rounding would
// take the offset outside 20 to 150 cents the note moves 0.1 Hz back inside,
// so the learner always starts audibly off and never absurdly far.
float StartFrequency(float targetFreq, double cents);

// The signed distance of a frequency from the target in cents (positive when
// sharp), in double precision.
using music::CentsBetween;

}  // namespace nadavex
