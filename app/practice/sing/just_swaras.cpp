/*
 * Converts between pitches in hertz and a Sa given as a key plus a fine tuning in cents, folding
 * octaves away on the way in.
 */
#include "practice/sing/just_swaras.h"

#include <algorithm>
#include <cmath>

#include "music/cents.h"

namespace nadavex::sing {

double CentsOver(double hz, double saHz) {
  return music::CentsBetween(hz, saHz);
}

int NearestSaKey(double hz) {
  double cents = std::fmod(CentsOver(hz, kSaKeys[0].hz), music::kCentsPerOctave);
  // fmod keeps the sign of its input: 100 cents below the first key gives -100, which becomes
  // 1100, key 11.
  if (cents < 0) cents += music::kCentsPerOctave;
  int key = static_cast<int>(std::lround(cents / 100.0));
  // 1170 cents rounds to 12, which wraps to the first key.
  return key % static_cast<int>(kSaKeys.size());
}

double SaHzOf(int keyIndex, double fineCents) {
  return kSaKeys.at(static_cast<std::size_t>(keyIndex)).hz * music::RatioOfCents(fineCents);
}

SaChoice SaChoiceOf(double hz) {
  const int key = NearestSaKey(hz);
  // The remainder is signed, so 1170 cents over the first key reads as -30.
  const double fine = std::remainder(CentsOver(hz, kSaKeys[static_cast<std::size_t>(key)].hz),
                                     music::kCentsPerOctave);
  return {key, static_cast<int>(std::lround(std::clamp(fine, -50.0, 50.0)))};
}

}  // namespace nadavex::sing
