// Sa in Sing along: the keys it is chosen from, and pitches in cents over it.
#pragma once

#include "music/sruthis.h"

namespace nadavex::sing {

// The pitch `hz` in cents over `saHz`.
double CentsOver(double hz, double saHz);

// The twelve keys of the Sa octave, C to B, with their kattai numbers.
using SaKey = music::SaKey;
using music::kSaKeys;

// The key nearest to `hz` after folding it into the keys' octave (the
// flute's Sa, two octaves up, picks the same key as the veena's).
int NearestSaKey(double hz);

// The key's pitch moved by `fineCents`.
double SaHzOf(int keyIndex, double fineCents);

// `hz` as the windows show a Sa: its nearest key and the whole cents from
// it, within the fine tuning's ±50.
struct SaChoice {
  int key = 0;
  int fineCents = 0;
};
SaChoice SaChoiceOf(double hz);

}  // namespace nadavex::sing
