// The library against the plain reference renderer, sample for sample, over
// many random valid scripts and stores (fixed seeds), and over the program's
// played note and the scripts of the hand-worked cases.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gamasynth.h"
#include "reference_renderer.h"
#include "synth_fixtures.h"

namespace nadavex {
namespace {

using testing::fillStore;
using testing::kBudget;
using testing::kDroneSamples;
using testing::kRate;
using testing::ReferenceRenderer;
using testing::render;
using testing::Rendered;
using testing::resetDroneCursor;

struct Setting {
  int32_t instrument;
  int32_t rate;
  int32_t weight;
  int32_t outBytes;
};

// Runs the same call on the library and on the reference; both start from
// the same store and drone position, and must end in the same state.
void expectSameRender(ReferenceRenderer& reference, const std::vector<int32_t>& script,
                      const std::vector<int16_t>& drone, const Setting& s) {
  // One sample more than the budget, because a rest may store it. Both buffers share the fill
  // 0x1357 and are compared to the end, so a stray write past the result by one side shows up.
  std::vector<int16_t> expected(static_cast<size_t>(s.outBytes / 2 + 1), 0x1357);
  const int32_t want = reference.dwrbin32(script.data(), expected.data(), s.outBytes, drone.data(),
                                          s.rate, s.instrument, s.weight);
  const Rendered got = render(script, drone, s.instrument, s.weight, s.outBytes, s.rate, 0, 0x1357);
  // The ASSERT macros return from this function only, so callers have to check HasFatalFailure.
  ASSERT_EQ(got.result, want);
  ASSERT_EQ(datapos, reference.datapos);
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(got.out[i], expected[i]) << "sample " << i;
  }
  // Whole arrays are compared, including entries this call left alone; they agree only if both
  // sides had the same history since the store was copied.
  auto same = [](const int32_t* a, const int32_t* b, int n) {
    return std::memcmp(a, b, 4 * n) == 0;
  };
  EXPECT_TRUE(same(freq, reference.freq, GAMASYNTH_MAX_POINTS));
  EXPECT_TRUE(same(dur, reference.dur, GAMASYNTH_MAX_POINTS));
  EXPECT_TRUE(same(trans, reference.trans, GAMASYNTH_MAX_POINTS));
  EXPECT_TRUE(same(sampstdur, reference.sampstdur, GAMASYNTH_MAX_POINTS));
  EXPECT_TRUE(same(sampsttr, reference.sampsttr, GAMASYNTH_MAX_POINTS));
  EXPECT_TRUE(same(sampsttbl, reference.sampsttbl, GAMASYNTH_STAGE_ENTRIES));
  EXPECT_TRUE(same(sampstdif, reference.sampstdif, GAMASYNTH_STAGE_ENTRIES));
}

// Draws stores, scripts and settings from one seeded generator. Each draw moves the sequence on,
// so adding, removing or reordering one changes what follows for that seed.
class RandomScripts {
 public:
  explicit RandomScripts(uint32_t seed) : rng_(seed) {}

  int32_t between(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
  }
  bool chance(int percent) { return between(1, 100) <= percent; }

  // A store as a load for `instrument` would leave it.
  void fillStore(int32_t instrument) {
    // Instruments up to 2 read the start of a sixth stage, so they need 6 tables; the others set
    // only five starts.
    numtb = instrument <= 2 ? 6 : between(5, 6);
    for (int j = 0; j < GAMASYNTH_SETS; ++j) {
      // Smaller sizes move the point where the read index wraps back to 0; size 1 blends a sample
      // with itself.
      tblsize[j] = chance(50) ? 80 : between(1, 80);
      for (int k = 0; k < GAMASYNTH_STAGES; ++k) {
        for (int l = 0; l < GAMASYNTH_TABLE_LEN; ++l) {
          // Extreme values are drawn more often than a uniform draw would give, to stretch the
          // difference between two stages up to 65535.
          wtb[j][k][l] = static_cast<int16_t>(chance(5) ? (chance(50) ? -32768 : 32767)
                                                        : between(-32768, 32767));
        }
      }
    }
  }

  int32_t centiseconds(int32_t most) { return chance(10) ? 0 : between(0, most); }

  // A script of a few items ending in 149 (or now and then in 139 or a set
  // above 10), with its 148s and unknown codes.
  std::vector<int32_t> script(int32_t rate) {
    std::vector<int32_t> s;
    const int items = between(1, 5);
    for (int item = 0; item < items; ++item) {
      const int kind = between(0, 9);
      if (kind == 0) {
        s.push_back(148);
      } else if (kind == 1) {
        // These ranges lie outside 150 to 170 and avoid 139, 148 and 149; the second number is the
        // operand the renderer skips with the code.
        s.insert(s.end(), {chance(50) ? between(140, 147) : between(171, 400), between(-5, 5)});
      } else if (kind <= 3) {
        s.insert(s.end(), {150, centiseconds(rate > 20000 ? 60 : 200)});
      } else {
        const int m = chance(15) ? between(6, GAMASYNTH_MAX_POINTS) : between(1, 5);
        // Level 0 and levels above 9 all play as 9: word 1103 is level 11 on set 3.
        const int level = chance(20) ? between(10, 12) : between(0, 9);
        s.insert(s.end(), {150 + m, level * 100 + between(0, 10)});
        const int most = rate > 20000 ? 20 : 120;
        for (int i = 0; i < m; ++i) {
          s.push_back(chance(5) ? 0 : between(1, 40000));
          s.push_back(centiseconds(most));
          if (i < m - 1) s.push_back(centiseconds(most / 2));
        }
      }
    }
    const int end = between(0, 19);
    if (end == 0) {
      s.push_back(139);
    } else if (end == 1) {
      // A set from 11 to 99 makes the call return -10 * set, so set 11 gives -110, before the
      // frequency and duration are read.
      s.insert(s.end(), {151, between(11, 99), 1648, 10});
    }
    s.push_back(149);
    return s;
  }

  Setting setting(int32_t instrument) {
    static const int32_t rates[] = {100, 8000, 11025, 11025, 22050, 44100};
    Setting st;
    st.instrument = instrument;
    st.rate = chance(20) ? between(100, 48000) : rates[between(0, 5)];
    st.weight = between(GAMASYNTH_MIN_WEIGHT, GAMASYNTH_MAX_WEIGHT);
    // Small budgets can cut a render off mid-note; 0 still needs the one extra sample, and odd
    // counts round down.
    st.outBytes = chance(30) ? between(0, 3000) : between(3000, 60000);
    return st;
  }

 private:
  std::mt19937 rng_;
};

TEST(RendererReference, RandomScriptsMatchSampleForSample) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    RandomScripts random(seed);
    const int32_t instrument = random.between(0, 4);
    random.fillStore(instrument);
    // A drone of at most 50 samples can wrap many times in one render. The vector has exactly
    // srlen elements.
    srlen = random.chance(10) ? random.between(1, 50) : random.between(1, kDroneSamples);
    std::vector<int16_t> drone(static_cast<size_t>(srlen));
    for (int16_t& d : drone) d = static_cast<int16_t>(random.between(-32768, 32767));
    resetDroneCursor();
    ReferenceRenderer reference;
    // Copied once per seed, after the store and srlen are set; a new reference starts its drone at
    // 0, which is why the library's cursor is reset too.
    reference.copyLibraryStore();
    // Several calls in a row: the drone position carries over.
    for (int call = 0; call < 3; ++call) {
      const Setting s = random.setting(instrument);
      const std::vector<int32_t> script = random.script(s.rate);
      SCOPED_TRACE(::testing::Message()
                   << "call " << call << ", rate " << s.rate << ", weight " << s.weight
                   << ", bytes " << s.outBytes << ", script " << ::testing::PrintToString(script));
      expectSameRender(reference, script, drone, s);
      // After a mismatch the two sides may no longer share a state, so later comparisons would
      // mean nothing.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(RendererReference, ProgramAndHandWorkedScriptsMatch) {
  RandomScripts random(2024);
  const std::vector<std::vector<int32_t>> scripts = {
      {GAMASYNTH_REST, 15, GAMASYNTH_NOTE(1), 2, 1648, 150, GAMASYNTH_PHRASE_END,
       GAMASYNTH_SCRIPT_END},
      {GAMASYNTH_NOTE(2), 2, 1648, 50, 20, 2472, 80, GAMASYNTH_PHRASE_END},
      {GAMASYNTH_REST, 250, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END},
      {GAMASYNTH_NOTE(1), 2, 1648, 500, GAMASYNTH_PHRASE_END},
      {GAMASYNTH_NOTE(2), 2, 1648, 10, 0, 3000, 10, GAMASYNTH_PHRASE_END},
      {GAMASYNTH_NOTE(3), 702, 1648, 30, 40, 2472, 5, 1, 1648, 60, GAMASYNTH_PHRASE_END},
  };
  // Instrument 1 uses fixed stage starts, 4 derives them from each note's length.
  for (int32_t instrument : {1, 4}) {
    random.fillStore(instrument);
    srlen = 44100;
    std::vector<int16_t> drone(44100);
    for (int16_t& d : drone) d = static_cast<int16_t>(random.between(-20000, 20000));
    resetDroneCursor();
    ReferenceRenderer reference;
    reference.copyLibraryStore();
    for (const auto& script : scripts) {
      // Weight 0 silences the drone, but its position still advances and runs on through all
      // scripts and weights, as the reference is made once per instrument.
      for (int32_t weight : {0, 4, 8, 9}) {
        SCOPED_TRACE(::testing::Message() << "instrument " << instrument << ", weight " << weight
                                          << ", " << ::testing::PrintToString(script));
        expectSameRender(reference, script, drone, {instrument, kRate, weight, kBudget});
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace nadavex
