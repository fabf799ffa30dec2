// A deliberately plain restatement of the note-script renderer's rules (the
// script format in gamasynth.h, the arithmetic at the top of gamasynth.cpp),
// kept apart from the library's code: every step written out in full,
// with no caching or shortcuts. The tests compare the library against it
// sample for sample. Valid inputs only; no diagnostic texts.
#pragma once

#include <cstdint>

#include "gamasynth.h"

namespace nadavex::testing {

struct ReferenceRenderer {
  // What the renderer reads from the store.
  int16_t wtb[GAMASYNTH_SETS][GAMASYNTH_STAGES][GAMASYNTH_TABLE_LEN] = {};
  int32_t numtb = 0;
  int32_t srlen = 0;
  int32_t tblsize[GAMASYNTH_TBLSIZE_ENTRIES] = {};
  // What it writes, and its own drone read position.
  int32_t freq[GAMASYNTH_MAX_POINTS] = {}, dur[GAMASYNTH_MAX_POINTS] = {},
          trans[GAMASYNTH_MAX_POINTS] = {};
  int32_t sampstdur[GAMASYNTH_MAX_POINTS] = {}, sampsttr[GAMASYNTH_MAX_POINTS] = {};
  int32_t sampsttbl[GAMASYNTH_STAGE_ENTRIES] = {}, sampstdif[GAMASYNTH_STAGE_ENTRIES] = {};
  int32_t datapos = 0;
  int32_t srcnt = 0;

  // Copies the library's exported store (inputs and working arrays).
  void copyLibraryStore();

  int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                   const int16_t* droneBuf, int32_t rate, int32_t instrument, int32_t droneWeight);
};

}  // namespace nadavex::testing
