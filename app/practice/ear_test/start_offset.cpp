/*
 * Draws a signed starting offset, taking size and side from two separate random numbers, and turns
 * it into a frequency on a 0.1 Hz grid.
 */
#include "practice/ear_test/start_offset.h"

#include <cmath>

namespace nadavex {

double DrawStartCents(RandomSource& random) {
  const double size = kMinStartCents + random.NextUnit() * (kMaxStartCents - kMinStartCents);
  return random.NextUnit() < 0.5 ? -size : size;
}

float StartFrequency(float targetFreq, double cents) {
  const double exact = static_cast<double>(targetFreq) * music::RatioOfCents(cents);
  double tenths = std::round(exact * 10.0);
  const double away = cents < 0 ? -1.0 : 1.0;
  auto sizeOf = [&](double t) {
    return std::fabs(CentsBetween(static_cast<float>(t / 10.0), targetFreq));
  };
  // At 200 Hz and 20 cents, 202.32 rounds to 202.3, about 19.8 cents, so it moves to 202.4.
  if (sizeOf(tenths) < kMinStartCents) tenths += away;
  if (sizeOf(tenths) > kMaxStartCents) tenths -= away;
  return static_cast<float>(tenths / 10.0);
}

}  // namespace nadavex
