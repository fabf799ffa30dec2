// Fills the library's wave-table store from a fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "gamasynth.h"

// Every table sample from up to `maxBytes` of the input, repeated to fill
// the store (a counting pattern when fewer than two bytes are left).
inline void FillTablesFromInput(FuzzInput& in, size_t maxBytes) {
  const uint8_t* tableBytes = in.rest();
  const size_t tableLen = in.remaining() < maxBytes ? in.remaining() : maxBytes;
  in.skip(tableLen);
  int i = 0;
  for (auto& set : wtb) {
    for (auto& stage : set) {
      for (int16_t& sample : stage) {
        sample = tableLen < 2 ? static_cast<int16_t>(i * 997)
                              : static_cast<int16_t>(tableBytes[(2 * i) % (tableLen - 1)] |
                                                     tableBytes[(2 * i + 1) % (tableLen - 1)] << 8);
        ++i;
      }
    }
  }
}
