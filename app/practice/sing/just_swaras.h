#pragma once

#include <array>
#include <string>

namespace nadavex::sing {

// A swara of the octave over Sa at its just ratio.
struct Swara {
  const char* name;
  int num;
  int den;
};

inline constexpr std::array<Swara, 8> kJustSwaras{{{"Sa", 1, 1},
                                                   {"ri", 9, 8},
                                                   {"ga", 5, 4},
                                                   {"ma", 4, 3},
                                                   {"pa", 3, 2},
                                                   {"dha", 5, 3},
                                                   {"ni", 15, 8},
                                                   {"upper Sa", 2, 1}}};
inline constexpr int kUpperSaIndex = 7;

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

// The twelve keys of the Sa octave from C at 130.8 Hz to B at 246.9 Hz, with
// the kattai number a harmonium player knows them by.
struct SaKey {
  const char* note;
  const char* kattai;
  double hz;
};
inline constexpr std::array<SaKey, 12> kSaKeys{{{"C", "1", 130.81},
                                                {"C#", "1.5", 138.59},
                                                {"D", "2", 146.83},
                                                {"D#", "2.5", 155.56},
                                                {"E", "3", 164.81},
                                                {"F", "4", 174.61},
                                                {"F#", "4.5", 185.00},
                                                {"G", "5", 196.00},
                                                {"G#", "5.5", 207.65},
                                                {"A", "6", 220.00},
                                                {"A#", "6.5", 233.08},
                                                {"B", "7", 246.94}}};

// The key nearest to `hz` after folding it into the keys' octave (the
// flute's Sa, two octaves up, picks the same key as the veena's).
int NearestSaKey(double hz);

// The key's pitch moved by `fineCents`.
double SaHzOf(int keyIndex, double fineCents);

}  // namespace nadavex::sing
