#include "start_offset.h"

#include <cmath>

namespace nadavex {

double DrawStartCents(RandomSource& random) {
  const double size = kMinStartCents + random.NextUnit() * (kMaxStartCents - kMinStartCents);
  return random.NextUnit() < 0.5 ? -size : size;
}

double CentsBetween(float freq, float targetFreq) {
  return std::log2(static_cast<double>(freq) / static_cast<double>(targetFreq)) * 1200.0;
}

float StartFrequency(float targetFreq, double cents) {
  const double exact = static_cast<double>(targetFreq) * std::exp2(cents / 1200.0);
  double tenths = std::round(exact * 10.0);
  const double away = cents < 0 ? -1.0 : 1.0;
  auto sizeOf = [&](double t) {
    return std::fabs(CentsBetween(static_cast<float>(t / 10.0), targetFreq));
  };
  if (sizeOf(tenths) < kMinStartCents) tenths += away;
  if (sizeOf(tenths) > kMaxStartCents) tenths -= away;
  return static_cast<float>(tenths / 10.0);
}

}  // namespace nadavex
