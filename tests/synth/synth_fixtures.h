// Shared helpers for the Gamasynth tests: builders for wave-table and drone
// files, a recorder for the library's message boxes, and direct set-up of
// the store.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamasynth.h"

namespace nadavex::testing {

// What the program passes to the renderer, and the longest drone it loads,
// named once for the tests.
inline constexpr int32_t kRate = GAMASYNTH_SAMPLE_RATE;
inline constexpr int32_t kBudget = GAMASYNTH_PLAY_BUDGET_BYTES;
inline constexpr int32_t kDroneSamples = GAMASYNTH_DRONE_MAX_BYTES / 2;

// Bytes of a wave-table file: the stage count, then each set's size and its
// tables, every field two bytes low first.
class TableFile {
 public:
  explicit TableFile(uint16_t stages) { word(stages); }
  TableFile& word(uint16_t value);
  // A set whose stage k holds sample(k, l) at l = 0 .. size - 1.
  template <typename Sample>
  TableFile& set(int stages, int size, Sample sample) {
    word(static_cast<uint16_t>(size));
    for (int k = 0; k < stages; ++k) {
      for (int l = 0; l < size; ++l) word(static_cast<uint16_t>(sample(k, l)));
    }
    return *this;
  }
  TableFile& raw(std::vector<uint8_t> extra);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A drone file: a header of GAMASYNTH_DRONE_HEADER_BYTES bytes of
// `headerFill`, then the data bytes.
std::vector<uint8_t> droneFile(const std::vector<uint8_t>& data, uint8_t headerFill = 0x52);
// The data bytes of `samples` 16-bit samples, low byte first.
std::vector<uint8_t> sampleBytes(const std::vector<int16_t>& samples);

struct Box {
  std::string text;
  std::string title;
  bool operator==(const Box&) const = default;
};

// Collects every message box the library shows while it exists.
class BoxRecorder {
 public:
  BoxRecorder();
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;
  const std::vector<Box>& boxes() const;
  std::vector<std::string> texts() const;
};

// Sets the drone read position to 0 (it is private to the library): renders
// one rest sample over a one-sample drone.
void resetDroneCursor();

// Fills the store as a load would: `stages` stages and for every set j a
// table size of `size` with samples sample(j, k, l).
template <typename Sample>
void fillStore(int32_t stages, int32_t size, Sample sample);

// The outcome of one render call.
struct Rendered {
  int32_t result = 0;
  std::vector<int16_t> out;  // the whole buffer, outBytes / 2 + 1 samples
};

// Calls dwrbin32 with a buffer of exactly outBytes / 2 + 1 samples, filled
// beforehand with `fill` so untouched samples can be recognised.
Rendered render(const std::vector<int32_t>& script, const std::vector<int16_t>& drone,
                int32_t instrument, int32_t droneWeight, int32_t outBytes = kBudget,
                int32_t rate = kRate, int32_t debug = 0, int16_t fill = 0x5a5a);

}  // namespace nadavex::testing

template <typename Sample>
void nadavex::testing::fillStore(int32_t stages, int32_t size, Sample sample) {
  numtb = stages;
  for (int j = 0; j < GAMASYNTH_SETS; ++j) {
    tblsize[j] = size;
    for (int k = 0; k < GAMASYNTH_STAGES; ++k) {
      for (int l = 0; l < GAMASYNTH_TABLE_LEN; ++l) {
        wtb[j][k][l] = static_cast<int16_t>(sample(j, k, l));
      }
    }
  }
}
