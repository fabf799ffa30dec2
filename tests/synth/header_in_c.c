/* The library's header compiled as strict C99: its
 * declarations and constants must serve C callers as well as C++ ones.
 * Built with the tests; a header that is not valid C fails the build. */
#include "gamasynth.h"

/* Constant expressions, usable where C needs them. */
static const int32_t playedNote[] = {
    GAMASYNTH_REST, 15,  GAMASYNTH_NOTE(1),    3,
    1648,           150, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
static int16_t out[GAMASYNTH_PLAY_BUFFER_BYTES / 2];
static uint8_t drone[GAMASYNTH_DRONE_BUFFER_BYTES];

int gamasynth_header_in_c(void);
int gamasynth_header_in_c(void) {
  return dwrbin32(playedNote, out, GAMASYNTH_PLAY_BUDGET_BYTES, (const int16_t*)drone,
                  GAMASYNTH_SAMPLE_RATE, GAMASYNTH_INSTRUMENT_VEENA, GAMASYNTH_TAMBURA_WEIGHT, 0);
}
