#include "music/cents.h"

#include <cmath>

namespace nadavex::music {

double CentsBetween(double hz, double referenceHz) {
  return kCentsPerOctave * std::log2(hz / referenceHz);
}

// pow, not exp2: the tambura generator and the render tool have always
// used it, and the data files depend on its exact results.
double RatioOfCents(double cents) {
  return std::pow(2.0, cents / kCentsPerOctave);
}

}  // namespace nadavex::music
