// A stand-in for the synthesis library that lacks its renderer, for the
// binding tests.
#include <cstdint>

#include "gamasynth.h"

extern "C" GAMASYNTH_API int32_t rdtbsrbn16(const char*, const char*, uint8_t*, int32_t, int32_t) {
  return 0;
}
