// A stand-in for the synthesis library with both functions, for the binding
// tests: the loader marks the drone buffer, the renderer returns 1234.
#include <cstdint>

#include "gamasynth.h"

extern "C" {

GAMASYNTH_API int32_t rdtbsrbn16(const char*, const char*, uint8_t* droneBuf, int32_t instrument,
                                 int32_t) {
  droneBuf[0] = 0x5a;
  return instrument == 3 ? -30 : 0;
}

GAMASYNTH_API int32_t dwrbin32(const int32_t*, int16_t* outBuf, int32_t, const int16_t*, int32_t,
                               int32_t, int32_t, int32_t) {
  outBuf[0] = 77;
  return 1234;
}

GAMASYNTH_API void gamasynth_set_message_handler(gamasynth_message_handler handler) {
  if (handler != nullptr) handler("bound", "stub");
}
}
