// Fuzzes dwrbin32 against the plain reference renderer of the tests: the
// input builds a store, a drone and a few scripts that keep within what the
// renderer's callers may pass (see gamasynth.h), and every call must give
// the same result, the same samples in the whole buffer, the same script
// position and the same working arrays in both. The first difference is
// printed and aborts the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_tables.h"
#include "gamasynth.h"
#include "reference_renderer.h"
#include "synth_fixtures.h"

namespace {

using nadavex::testing::ReferenceRenderer;

constexpr int32_t kLargestBudget = 40000;
constexpr int32_t kLargestRate = 1000000;
// Enough end codes after a script that a stray read still finds one.
constexpr int kEndPadding = 64;

[[noreturn]] void differs(const char* what, long at, long library, long reference) {
  std::fprintf(stderr, "library and reference differ: %s at %ld: %ld against %ld\n", what, at,
               library, reference);
  std::abort();
}

void compareArray(const char* what, const int32_t* library, const int32_t* reference, int n) {
  for (int i = 0; i < n; ++i) {
    if (library[i] != reference[i]) differs(what, i, library[i], reference[i]);
  }
}

int32_t between(FuzzInput& in, int32_t lo, int32_t hi) {
  const uint32_t span = static_cast<uint32_t>(hi - lo) + 1;
  return lo + static_cast<int32_t>(in.u32() % span);
}

// A duration in centiseconds: mostly short, now and then zero or long.
int32_t centiseconds(FuzzInput& in) {
  const uint8_t tag = in.byte();
  if (tag < 32) return 0;
  if (tag < 224) return tag % 60;
  return between(in, 0, 2000);
}

// A frequency in tenths of Hz, not negative: the reference has no rule for
// a phase below zero.
int32_t frequency(FuzzInput& in) {
  const uint8_t tag = in.byte();
  if (tag < 8) return 0;
  if (tag < 240) return in.u16() % 40000;
  return static_cast<int32_t>(in.u32() & 0x7fffffff);
}

// Appends one item to `script`. Notes and rests keep rate x duration within
// 32 bits, as the callers must.
void appendItem(FuzzInput& in, std::vector<int32_t>& script, int32_t rate) {
  const int32_t longest = INT32_MAX / rate;  // centiseconds in one item
  const uint8_t kind = in.byte() % 10;
  if (kind == 0) {
    script.push_back(GAMASYNTH_NO_OP);
  } else if (kind == 1) {
    // An unknown code and the word it takes with it.
    const uint8_t which = in.byte();
    const int32_t code = which < 128   ? between(in, 140, 147)
                         : which < 224 ? between(in, GAMASYNTH_NOTE(GAMASYNTH_MAX_POINTS) + 1, 400)
                                       : in.i32() / 2;  // code - 150 stays in 32 bits
    const bool known = code == GAMASYNTH_SCRIPT_END || code == GAMASYNTH_NO_OP ||
                       code == GAMASYNTH_PHRASE_END ||
                       (code >= GAMASYNTH_REST && code <= GAMASYNTH_NOTE(GAMASYNTH_MAX_POINTS));
    script.push_back(known ? GAMASYNTH_NO_OP : code);
    if (!known) script.push_back(in.i32());
  } else if (kind <= 3) {
    const int32_t length = centiseconds(in);
    script.insert(script.end(), {GAMASYNTH_REST, length > longest ? longest : length});
  } else {
    const uint8_t shape = in.byte();
    const int32_t points = shape < 200 ? 1 + shape % 4 : 1 + shape % GAMASYNTH_MAX_POINTS;
    const uint8_t levelTag = in.byte();
    const int32_t level = levelTag < 240 ? levelTag % 10 : levelTag;
    const int32_t set = in.byte() % 13;  // 11 and 12 are refused
    script.insert(script.end(), {GAMASYNTH_NOTE(points), level * GAMASYNTH_LEVEL_STEP + set});
    int32_t left = longest;
    for (int32_t i = 0; i < points; ++i) {
      script.push_back(frequency(in));
      for (int part = 0; part < (i < points - 1 ? 2 : 1); ++part) {
        int32_t cs = centiseconds(in);
        if (cs > left) cs = left;
        left -= cs;
        script.push_back(cs);
      }
    }
  }
}

std::vector<int32_t> makeScript(FuzzInput& in, int32_t rate) {
  std::vector<int32_t> script;
  const int items = 1 + in.byte() % 6;
  for (int i = 0; i < items; ++i) appendItem(in, script, rate);
  script.push_back(in.byte() < 16 ? GAMASYNTH_SCRIPT_END : GAMASYNTH_PHRASE_END);
  script.insert(script.end(), kEndPadding, GAMASYNTH_SCRIPT_END);
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  // First, as it renders: it leaves its own stage starts behind.
  nadavex::testing::resetDroneCursor();
  const int32_t instrument = in.byte() % GAMASYNTH_INSTRUMENTS;
  numtb = instrument <= 2 || in.byte() % 2 == 0 ? GAMASYNTH_STAGES : GAMASYNTH_STAGES - 1;
  for (int j = 0; j < GAMASYNTH_SETS; ++j) {
    const uint8_t s = in.byte();
    tblsize[j] = s < 128 ? GAMASYNTH_TABLE_LEN : 1 + s % GAMASYNTH_TABLE_LEN;
  }
  // Table samples from the input, repeated to fill the store; the extremes
  // now and then.
  FillTablesFromInput(in, 96);
  // A stage start that the flute timing never sets, left by an earlier call.
  std::memset(sampsttbl, 0, sizeof sampsttbl);
  sampsttbl[5] = between(in, -(1 << 20), 1 << 20);

  const uint8_t lenTag = in.byte();
  srlen = lenTag < 64 ? 1 + lenTag % 50 : between(in, 1, GAMASYNTH_DRONE_MAX_BYTES / 2);
  std::vector<int16_t> drone(static_cast<size_t>(srlen));
  const uint16_t droneSeed = in.u16();
  for (size_t k = 0; k < drone.size(); ++k) {
    drone[k] = static_cast<int16_t>((k + 1) * (2 * droneSeed + 1) * 7919u);
  }

  static ReferenceRenderer reference;
  reference = ReferenceRenderer{};
  reference.copyLibraryStore();

  // A few calls in a row: the drone position carries over between them.
  const int calls = 1 + in.byte() % 3;
  for (int call = 0; call < calls; ++call) {
    const uint8_t rateTag = in.byte();
    static const int32_t rates[] = {GAMASYNTH_SAMPLE_RATE, GAMASYNTH_MIN_RATE, 8000, 44100};
    const int32_t rate = rateTag < 192 ? rates[rateTag % 4] : between(in, 100, kLargestRate);
    const int32_t weight = in.byte() % (GAMASYNTH_MAX_WEIGHT + 1);
    const uint8_t budgetTag = in.byte();
    const int32_t outBytes = budgetTag < 32 ? budgetTag : between(in, 0, kLargestBudget);
    const std::vector<int32_t> script = makeScript(in, rate);

    const size_t outLen = static_cast<size_t>(outBytes / 2 + 1);
    std::vector<int16_t> got(outLen, 0x2468);
    std::vector<int16_t> want(outLen, 0x2468);
    const int32_t result =
        dwrbin32(script.data(), got.data(), outBytes, drone.data(), rate, instrument, weight, 0);
    const int32_t expected = reference.dwrbin32(script.data(), want.data(), outBytes, drone.data(),
                                                rate, instrument, weight);
    if (result != expected) differs("result", call, result, expected);
    if (datapos != reference.datapos) differs("datapos", call, datapos, reference.datapos);
    for (size_t k = 0; k < outLen; ++k) {
      if (got[k] != want[k]) differs("sample", static_cast<long>(k), got[k], want[k]);
    }
    compareArray("freq", freq, reference.freq, GAMASYNTH_MAX_POINTS);
    compareArray("dur", dur, reference.dur, GAMASYNTH_MAX_POINTS);
    compareArray("trans", trans, reference.trans, GAMASYNTH_MAX_POINTS);
    compareArray("sampstdur", sampstdur, reference.sampstdur, GAMASYNTH_MAX_POINTS);
    compareArray("sampsttr", sampsttr, reference.sampsttr, GAMASYNTH_MAX_POINTS);
    compareArray("sampsttbl", sampsttbl, reference.sampsttbl, GAMASYNTH_STAGE_ENTRIES);
    compareArray("sampstdif", sampstdif, reference.sampstdif, GAMASYNTH_STAGE_ENTRIES);
  }
  return 0;
}
