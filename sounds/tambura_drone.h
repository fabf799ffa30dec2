// Tambura drones: one looped 4.0 s cycle of four plucked strings (Pa, Sa,
// Sa a hair sharp, low Sa), made additively. Each string's curved bridge
// makes a wide band of harmonics bloom after the pluck; the band's upper
// edge then falls as the string decays.
#ifndef NADAVEX_SOUNDS_TAMBURA_DRONE_H
#define NADAVEX_SOUNDS_TAMBURA_DRONE_H

#include <cstdint>
#include <vector>

namespace nadavex::sounds {

struct TamburaString {
  double ratio;             // pitch over Sa
  double pluckSeconds;      // time in the cycle when it is plucked
  double decayDbPerSecond;  // of the fundamental
  double gain;              // linear, relative to the other strings
};

// The four strings in playing order, counts 1, 1, 1, 2 of 0.8 s.
std::vector<TamburaString> tamburaStrings();

// One cycle as real values (h1 of a fresh pluck at 1). A sample
// index wraps seamlessly from the last to the first sample.
std::vector<double> renderTamburaCycle(double saHz, std::uint64_t seed);

// The cycle in 16 bits at the drones' common RMS (kept under the peak limit).
std::vector<std::int16_t> makeTamburaDrone(double saHz, std::uint64_t seed);

// The band edge (a harmonic number, fractional) of a string whose
// fundamental has decayed by `decayDb` (<= 0) since the pluck, for a string
// with `harmonics` harmonics below 5000 Hz.
double tamburaBandEdge(double decayDb, int harmonics);

}  // namespace nadavex::sounds

#endif
