// Fuzzes dwrbin32: random store contents (tables, stage count, table sizes,
// drone length), random arguments and random script words. The output
// buffer holds exactly outBytes / 2 + 1 samples and the drone exactly srlen
// samples, both on the heap, so the renderer must keep within them.
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_tables.h"
#include "gamasynth.h"

namespace {

void quietBox(const char*, const char*) {}

int32_t pick(FuzzInput& in, const int32_t* choices, int count) {
  const uint8_t b = in.byte();
  return b < 2 * count ? choices[b % count] : in.i32();
}

// A script word: mostly codes and values of the sizes a script holds, now
// and then any 32-bit value.
int32_t scriptWord(FuzzInput& in) {
  const uint8_t tag = in.byte();
  switch (tag % 6) {
    case 0:
      return GAMASYNTH_SCRIPT_END + tag / 6 % 33;  // 139 .. 171, every code and its neighbours
    case 1:
      return static_cast<int16_t>(in.u16()) % 600;  // durations, note words
    case 2:
      return in.u16() % 40000;  // frequencies
    case 3:
      return GAMASYNTH_REST + tag / 6 % 4;  // rests and short notes
    case 4:
      return static_cast<int16_t>(in.u16());
    default:
      return in.i32();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gamasynth_set_message_handler(quietBox);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  static const int32_t instruments[] = {
      GAMASYNTH_INSTRUMENT_VEENA,   GAMASYNTH_INSTRUMENT_FLUTE,  0, 2, 3,
      GAMASYNTH_INSTRUMENT_MIN - 1, GAMASYNTH_INSTRUMENT_MAX + 1};
  static const int32_t rates[] = {
      GAMASYNTH_SAMPLE_RATE,  GAMASYNTH_MIN_RATE,     8000,    44100,
      GAMASYNTH_MIN_RATE + 1, GAMASYNTH_MIN_RATE - 1, 1000000, INT32_MAX};
  static const int32_t stageCounts[] = {
      GAMASYNTH_STAGES, GAMASYNTH_STAGES - 1, 4, GAMASYNTH_STAGES + 1, 2, 0};
  const int32_t instrument = pick(in, instruments, 7);
  const int32_t rate = pick(in, rates, 8);
  numtb = pick(in, stageCounts, 6);
  // -1 to 22: the weight range 0-20 and a step beyond each end.
  const int32_t weight = static_cast<int32_t>(in.byte() % (GAMASYNTH_MAX_WEIGHT + 4)) - 1;
  const uint8_t debugChoice = in.byte();
  const int32_t debug =
      debugChoice < 240 ? 0 : (debugChoice % 2 == 0 ? GAMASYNTH_DEBUG_STOP_AT_ITEM : 1);
  const uint8_t budgetChoice = in.byte();
  const int32_t outBytes = budgetChoice < 250 ? static_cast<int32_t>(in.u16() % 20001)
                                              : -static_cast<int32_t>(budgetChoice);
  const uint8_t lenChoice = in.byte();
  srlen = lenChoice < 250 ? static_cast<int32_t>(in.u16() % (GAMASYNTH_DRONE_MAX_BYTES / 2)) + 1
                          : 250 - lenChoice;

  for (int j = 0; j < GAMASYNTH_TBLSIZE_ENTRIES; ++j) {
    const uint8_t s = in.byte();
    tblsize[j] = s < 200 ? 1 + s % GAMASYNTH_TABLE_LEN : (s < 250 ? 0 : s);
  }
  // Table samples from the input, repeated to fill the store.
  FillTablesFromInput(in, 64);
  // Leftover stage starts that the flute timing never sets.
  sampsttbl[5] = in.i32();

  std::vector<int32_t> script;
  while (in.remaining() > 0 && script.size() < 400) script.push_back(scriptWord(in));
  // The longest item reads 61 words: enough end codes that every item
  // started inside the script ends inside the buffer.
  script.insert(script.end(), 64, GAMASYNTH_SCRIPT_END);

  const size_t droneLen = srlen > 0 ? static_cast<size_t>(srlen) : 1;
  std::vector<int16_t>* drone = new std::vector<int16_t>(droneLen);
  for (size_t i = 0; i < droneLen; ++i) (*drone)[i] = static_cast<int16_t>(i * 7919);
  const size_t outLen = outBytes >= 0 ? static_cast<size_t>(outBytes / 2 + 1) : 1;
  std::vector<int16_t>* out = new std::vector<int16_t>(outLen);

  // Two calls: the drone position carries over between them.
  for (int call = 0; call < 2; ++call) {
    datapos = 0;  // a refused call leaves it as it was
    const int32_t n = dwrbin32(script.data(), out->data(), outBytes, drone->data(), rate,
                               instrument, weight, debug);
    if (n > static_cast<int32_t>(outLen)) std::abort();
    if (datapos < 0 || static_cast<size_t>(datapos) >= script.size()) std::abort();
  }
  delete out;
  delete drone;
  return 0;
}
