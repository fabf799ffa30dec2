// A deliberately plain restatement of the note-script renderer's rules, kept
// apart from the library's code: every step written out as the rules read,
// with no caching or shortcuts. The tests compare the library against it
// sample for sample. Valid inputs only; no diagnostic texts.
#pragma once

#include <cstdint>

namespace nadavex::testing {

struct ReferenceRenderer {
  // What the renderer reads from the store.
  int16_t wtb[11][6][80] = {};
  int32_t numtb = 0;
  int32_t srlen = 0;
  int32_t tblsize[12] = {};
  // What it writes, and its own drone read position.
  int32_t freq[20] = {}, dur[20] = {}, trans[20] = {};
  int32_t sampstdur[20] = {}, sampsttr[20] = {};
  int32_t sampsttbl[8] = {}, sampstdif[8] = {};
  int32_t datapos = 0;
  int32_t srcnt = 0;

  // Copies the library's exported store (inputs and working arrays).
  void copyLibraryStore();

  int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                   const int16_t* droneBuf, int32_t rate, int32_t instrument, int32_t droneWeight);
};

}  // namespace nadavex::testing
