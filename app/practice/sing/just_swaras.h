#pragma once

#include <string>

#include "music/just_swaras.h"
#include "music/sruthis.h"

namespace nadavex::sing {

// The swaras of the octave over Sa at their just ratios, the same the main
// window's targets are taken from.
using Swara = music::JustSwara;
using music::kJustSwaras;
using music::kPaIndex;
using music::kUpperSaIndex;

// 1200 log2(num/den): the swara's place in cents over Sa.
double SwaraCents(int swaraIndex);

// The pitch `hz` in cents over `saHz`.
double CentsOver(double hz, double saHz);

// The nearest just swara to a pitch `cents` over Sa, in any octave: its name
// ("pa", "lower dha", "upper ga") and the signed cents from it to the pitch.
struct NearestSwara {
  std::string name;
  double cents = 0.0;
};
NearestSwara FindNearestSwara(double cents);

// The twelve keys of the Sa octave, C to B, with their kattai numbers.
using SaKey = music::SaKey;
using music::kSaKeys;

// The key nearest to `hz` after folding it into the keys' octave (the
// flute's Sa, two octaves up, picks the same key as the veena's).
int NearestSaKey(double hz);

// The key's pitch moved by `fineCents`.
double SaHzOf(int keyIndex, double fineCents);

}  // namespace nadavex::sing
