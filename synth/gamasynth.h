/* Gamasynth: the note synthesis library of Nadavex.
 *
 * It keeps every piece of its state in one fixed store of exported globals,
 * loads a wave-table file and a drone recording into it (rdtbsrbn16) and
 * renders note scripts into signed 16-bit mono PCM (dwrbin32). It allocates
 * nothing and keeps no pointer to a caller's buffer beyond one call.
 *
 * Plain C linkage, usable from C and C++ and loadable with dlopen by name. */
/* An include guard rather than #pragma once: this header is also read by C
 * compilers and foreign-function tools, which need only the standard form. */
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

/* Capacity of the store: table sets, table stages per set, samples per
 * table. These are also the limits of a wave-table file. */
#define GAMASYNTH_SETS 11
#define GAMASYNTH_STAGES 6
#define GAMASYNTH_TABLE_LEN 80
/* Entries of the per-set and per-stage arrays (a few more than used). */
#define GAMASYNTH_TBLSIZE_ENTRIES 12
#define GAMASYNTH_STAGE_ENTRIES 8
#define GAMASYNTH_MSG_BYTES 32

/* Instrument numbers 0 to 4. The instrument chooses how many sets a
 * wave-table file holds and the timing of the table stages; the program
 * plays the veena (1) and the flute (4). */
#define GAMASYNTH_INSTRUMENT_MIN 0
#define GAMASYNTH_INSTRUMENT_MAX 4
#define GAMASYNTH_INSTRUMENTS 5
#define GAMASYNTH_INSTRUMENT_VEENA 1
#define GAMASYNTH_INSTRUMENT_FLUTE 4

/* A note script is an array of signed 32-bit words read item by item, each
 * item opened by a code word:
 *   139                end of script: the render returns -1;
 *   148                no operation, skipped;
 *   149                end of phrase: the render returns its sample count;
 *   150, length        a rest of `length` centiseconds, the drone alone;
 *   150 + m, note word, then m pitch points
 *                      a note of m = 1 to 20 points: frequency (tenths of
 *                      Hz), steady duration and, for every point but the
 *                      last, glide duration (centiseconds), so 3m + 1 words;
 *   any other code     skipped together with the word after it.
 * The note word is level x 100 + set: set 0 to 10, level 1 to 9 in ninths
 * of full loudness, with 0 and anything above 9 meaning 9. */
#define GAMASYNTH_SCRIPT_END 139
#define GAMASYNTH_NO_OP 148
#define GAMASYNTH_PHRASE_END 149
#define GAMASYNTH_REST 150
#define GAMASYNTH_NOTE(points) (GAMASYNTH_REST + (points))
#define GAMASYNTH_MAX_POINTS 20
#define GAMASYNTH_LEVEL_STEP 100
#define GAMASYNTH_FULL_LEVEL 9

/* A duration becomes samples as rate x centiseconds / 100. The renderer
 * needs a rate of at least GAMASYNTH_MIN_RATE; the program and its drone
 * recordings use GAMASYNTH_SAMPLE_RATE. */
#define GAMASYNTH_MIN_RATE 100
#define GAMASYNTH_SAMPLE_RATE 11025

/* Weight of the drone in the mix, against the note's 10: a sample is
 * (10 x note x gain + weight x drone) / (weight + 10). The tambura button
 * plays the drone alone at GAMASYNTH_TAMBURA_WEIGHT. */
#define GAMASYNTH_MIN_WEIGHT 0
#define GAMASYNTH_MAX_WEIGHT 20
#define GAMASYNTH_TAMBURA_WEIGHT 9

/* The program's output buffer: it declares GAMASYNTH_PLAY_BUDGET_BYTES to
 * the renderer, which may write one sample past budget / 2 (a rest stops
 * only once it has passed the limit), so the buffer holds a little more. */
#define GAMASYNTH_PLAY_BUDGET_BYTES 100000
#define GAMASYNTH_PLAY_BUFFER_BYTES 100010

/* The store. All zero at load time except freqdim. */
GAMASYNTH_API extern int16_t wtb[GAMASYNTH_SETS][GAMASYNTH_STAGES][GAMASYNTH_TABLE_LEN];
GAMASYNTH_API extern int32_t numtb; /* table stages per set */
GAMASYNTH_API extern int32_t srlen; /* drone length: bytes while loading, then samples */
GAMASYNTH_API extern int32_t tblsize[GAMASYNTH_TBLSIZE_ENTRIES]; /* samples per table of each set */
GAMASYNTH_API extern int32_t freqdim[GAMASYNTH_INSTRUMENTS];     /* sets per wave-table file */
GAMASYNTH_API extern int32_t freq[GAMASYNTH_MAX_POINTS];         /* last note's pitches, 0.1 Hz */
GAMASYNTH_API extern int32_t dur[GAMASYNTH_MAX_POINTS];   /* steady durations, centiseconds */
GAMASYNTH_API extern int32_t trans[GAMASYNTH_MAX_POINTS]; /* glide durations, centiseconds */
GAMASYNTH_API extern int32_t sampstdur[GAMASYNTH_MAX_POINTS];
GAMASYNTH_API extern int32_t sampsttr[GAMASYNTH_MAX_POINTS];
GAMASYNTH_API extern int32_t sampsttbl[GAMASYNTH_STAGE_ENTRIES];
GAMASYNTH_API extern int32_t sampstdif[GAMASYNTH_STAGE_ENTRIES];
GAMASYNTH_API extern int32_t datapos;                  /* index of the next script word */
GAMASYNTH_API extern uint8_t msg[GAMASYNTH_MSG_BYTES]; /* reserved */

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

/* A drone file is a 44-byte header, skipped unread, then mono 16-bit
 * samples. Its data part must hold at least GAMASYNTH_DRONE_MIN_BYTES; the
 * loader refuses one longer than GAMASYNTH_DRONE_MAX_BYTES, the size of the
 * drone buffer it is given. */
#define GAMASYNTH_DRONE_HEADER_BYTES 44
#define GAMASYNTH_DRONE_MIN_BYTES 1000
#define GAMASYNTH_DRONE_MAX_BYTES 90000
#define GAMASYNTH_DRONE_BUFFER_BYTES GAMASYNTH_DRONE_MAX_BYTES

/* Results of the renderer besides a sample count (0 or more). A note word
 * whose set is above 10 gives -10 x set. */
#define GAMASYNTH_RENDER_SCRIPT_END (-1)
#define GAMASYNTH_ERR_ARGUMENT (-2)
#define GAMASYNTH_ERR_DEBUG_STOP (-30)
#define GAMASYNTH_ERR_NOTE_REFUSED (-40)
/* The debug mode that stops at the first rest or note, before it plays. */
#define GAMASYNTH_DEBUG_STOP_AT_ITEM 3

/* Loads the wave-table file for `instrument` (0-4) into the store and the
 * drone recording's data bytes into `droneBuf` (at least
 * GAMASYNTH_DRONE_BUFFER_BYTES). Returns 0 or a negative code
 * (GAMASYNTH_ERR_ARGUMENT for an instrument outside 0-4 or no buffer).
 * `debug` nonzero shows diagnostic boxes. */
GAMASYNTH_API int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                                 int32_t instrument, int32_t debug);

/* Renders one phrase of `script` into `outBuf`, which must hold
 * outBytes / 2 + 1 samples. Returns the number of samples written, -1 at the
 * end-of-script code, or a negative code. Refused with GAMASYNTH_ERR_ARGUMENT
 * before anything is written: a null pointer, a negative budget, a rate below
 * GAMASYNTH_MIN_RATE, an instrument outside 0-4, a weight outside 0-20, no
 * drone loaded, or a stage count the instrument cannot use (6 for 0-2, 5 or
 * 6 for 3 and 4). Within a script, a rest or note too long to count in 32
 * bits or a note with a negative duration ends the call with
 * GAMASYNTH_ERR_ARGUMENT, and a negative note word or a set that holds no
 * tables with GAMASYNTH_ERR_NOTE_REFUSED. */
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
