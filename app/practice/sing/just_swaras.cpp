#include "just_swaras.h"

#include <cmath>

#include "music/cents.h"

namespace nadavex::sing {

double SwaraCents(int swaraIndex) {
  return music::CentsOf(kJustSwaras.at(static_cast<std::size_t>(swaraIndex)));
}

double CentsOver(double hz, double saHz) {
  return music::CentsBetween(hz, saHz);
}

NearestSwara FindNearestSwara(double cents) {
  // Sa to ni of the octave holding the pitch, and the Sa above it.
  const double octave = std::floor(cents / music::kCentsPerOctave);
  NearestSwara best;
  double bestDistance = INFINITY;
  int bestOctave = 0;
  for (int i = 0; i <= kUpperSaIndex; ++i) {
    const double place = SwaraCents(i) + music::kCentsPerOctave * octave;
    const double distance = std::abs(cents - place);
    if (distance < bestDistance) {
      bestDistance = distance;
      best.cents = cents - place;
      // Upper Sa of one octave is the Sa of the next.
      bestOctave = static_cast<int>(octave) + (i == kUpperSaIndex ? 1 : 0);
      best.name = kJustSwaras[i == kUpperSaIndex ? 0 : static_cast<std::size_t>(i)].name;
    }
  }
  if (bestOctave == 1 && best.name == "Sa") {
    best.name = kJustSwaras[kUpperSaIndex].name;
  } else if (bestOctave > 0) {
    best.name = "upper " + best.name;
  } else if (bestOctave < 0) {
    best.name = "lower " + best.name;
  }
  return best;
}

int NearestSaKey(double hz) {
  double cents = std::fmod(CentsOver(hz, kSaKeys[0].hz), music::kCentsPerOctave);
  if (cents < 0) cents += music::kCentsPerOctave;
  int key = static_cast<int>(std::lround(cents / 100.0));
  return key % static_cast<int>(kSaKeys.size());
}

double SaHzOf(int keyIndex, double fineCents) {
  return kSaKeys.at(static_cast<std::size_t>(keyIndex)).hz * music::RatioOfCents(fineCents);
}

}  // namespace nadavex::sing
