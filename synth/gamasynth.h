/* Gamasynth: the note synthesis library of Nadavex.
 *
 * It keeps every piece of its state in one fixed store of exported globals,
 * loads a wave-table file and a drone recording into it (rdtbsrbn16) and
 * renders note scripts into signed 16-bit mono PCM (dwrbin32). It allocates
 * nothing and keeps no pointer to a caller's buffer beyond one call.
 *
 * Plain C linkage, usable from C and C++ and loadable with dlopen by name. */
#ifndef GAMASYNTH_H
#define GAMASYNTH_H

#include <stdint.h>

#if defined(__GNUC__)
#define GAMASYNTH_API __attribute__((visibility("default")))
#else
#define GAMASYNTH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Capacity of the store. */
#define GAMASYNTH_SETS 11
#define GAMASYNTH_STAGES 6
#define GAMASYNTH_TABLE_LEN 80

/* The store. All zero at load time except freqdim. */
GAMASYNTH_API extern int16_t wtb[GAMASYNTH_SETS][GAMASYNTH_STAGES][GAMASYNTH_TABLE_LEN];
GAMASYNTH_API extern int32_t numtb;       /* table stages per set */
GAMASYNTH_API extern int32_t srlen;       /* drone length: bytes while loading, then samples */
GAMASYNTH_API extern int32_t tblsize[12]; /* samples per table of each set */
GAMASYNTH_API extern int32_t freqdim[5];  /* sets per wave-table file, by instrument */
GAMASYNTH_API extern int32_t freq[20];    /* pitch points of the last note, tenths of Hz */
GAMASYNTH_API extern int32_t dur[20];     /* steady durations, centiseconds */
GAMASYNTH_API extern int32_t trans[20];   /* glide durations, centiseconds */
GAMASYNTH_API extern int32_t sampstdur[20];
GAMASYNTH_API extern int32_t sampsttr[20];
GAMASYNTH_API extern int32_t sampsttbl[8];
GAMASYNTH_API extern int32_t sampstdif[8];
GAMASYNTH_API extern int32_t datapos; /* index of the next script word */
GAMASYNTH_API extern uint8_t msg[32]; /* reserved */

/* Result codes of the loader. */
#define GAMASYNTH_LOAD_OK 0
#define GAMASYNTH_ERR_TABLE_OPEN (-20)
#define GAMASYNTH_ERR_DRONE_OPEN (-30)
#define GAMASYNTH_ERR_DRONE_SHORT (-40)
#define GAMASYNTH_ERR_DRONE_LONG (-45)
#define GAMASYNTH_ERR_STAGES_LOW (-50)
#define GAMASYNTH_ERR_STAGES_HIGH (-55)
#define GAMASYNTH_ERR_TABLE_SIZE (-57)
#define GAMASYNTH_ERR_TABLE_TRUNCATED (-60)

/* The largest drone data part the loader accepts, in bytes. */
#define GAMASYNTH_DRONE_MAX_BYTES 90000

/* Loads the wave-table file for `instrument` (0-4) into the store and the
 * drone recording's data bytes into `droneBuf` (at least 90000 bytes).
 * Returns 0 or a negative code. `debug` nonzero shows diagnostic boxes. */
GAMASYNTH_API int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                                 int32_t instrument, int32_t debug);

/* Renders one phrase of `script` into `outBuf`, which must hold
 * outBytes / 2 + 1 samples. Returns the number of samples written, -1 at the
 * end-of-script code, or a negative code. */
GAMASYNTH_API int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                               const int16_t* droneBuf, int32_t rate, int32_t instrument,
                               int32_t droneWeight, int32_t debug);

/* Library entry and exit points; both ignore their arguments and return 1. */
GAMASYNTH_API int32_t LibMain(int32_t a, int32_t b, int32_t c, int32_t d);
GAMASYNTH_API int32_t WEP(int32_t a);

/* Where the library's message boxes go. With no handler installed, each box
 * is written to stderr as "title: text". Passing NULL restores that. */
typedef void (*gamasynth_message_handler)(const char* text, const char* title);
GAMASYNTH_API void gamasynth_set_message_handler(gamasynth_message_handler handler);

#ifdef __cplusplus
}
#endif

#endif /* GAMASYNTH_H */
