// dwrbin32 on input outside what gamasynth.h lets a caller pass: refusal
// codes, folded negative and huge phases, 32-bit limits and a store changed
// mid-call. The sanitizer build runs these to prove nothing is read or
// written outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

class RendererGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fillStore(6, 80,
              [](int j, int k, int l) { return (j * 37 + k * 1013 + l * 389) % 20011 - 10005; });
    srlen = kDroneSamples;
    drone.assign(kDroneSamples, 123);
    resetDroneCursor();
  }
  std::vector<int16_t> drone;
};

TEST_F(RendererGuardTest, ArgumentsOutsideTheirRangesAreRefused) {
  struct Case {
    const char* what;
    int32_t instrument, rate, weight, stages, droneLen, outBytes;
  };
  const Case refused[] = {
      {"instrument -1", -1, kRate, 0, 6, kDroneSamples, kBudget},
      {"instrument 5", 5, kRate, 0, 6, kDroneSamples, kBudget},
      {"rate 99", 1, 99, 0, 6, kDroneSamples, kBudget},
      {"rate negative", 1, -11025, 0, 6, kDroneSamples, kBudget},
      {"weight -1", 1, kRate, -1, 6, kDroneSamples, kBudget},
      {"weight 21", 1, kRate, 21, 6, kDroneSamples, kBudget},
      {"veena with 5 stages", 1, kRate, 0, 5, kDroneSamples, kBudget},
      {"instrument 2 with 2 stages", 2, kRate, 0, 2, kDroneSamples, kBudget},
      {"flute with 4 stages", 4, kRate, 0, 4, kDroneSamples, kBudget},
      {"flute with 7 stages", 3, kRate, 0, 7, kDroneSamples, kBudget},
      {"no drone", 1, kRate, 0, 6, 0, kBudget},
      {"negative budget", 1, kRate, 0, 6, kDroneSamples, -2},
      {"stage starts beyond 32 bits", 1, 600000000, 0, 6, kDroneSamples, kBudget},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    numtb = c.stages;
    srlen = c.droneLen;
    datapos = 77;
    // A buffer far smaller than the budget: any write would be caught.
    std::vector<int16_t> out(10, 0x5a5a);
    const int32_t script[] = {GAMASYNTH_REST, 15, GAMASYNTH_PHRASE_END};
    EXPECT_EQ(
        dwrbin32(script, out.data(), c.outBytes, drone.data(), c.rate, c.instrument, c.weight, 0),
        GAMASYNTH_ERR_ARGUMENT);
    EXPECT_EQ(out[0], 0x5a5a) << "nothing written";
    EXPECT_EQ(datapos, 77) << "a refused call leaves the store alone";
  }
  numtb = 5;
  srlen = kDroneSamples;
  EXPECT_EQ(render({GAMASYNTH_PHRASE_END}, drone, 3, 0).result, 0) << "5 stages serve the flute";
  numtb = 6;
  EXPECT_EQ(render({GAMASYNTH_PHRASE_END}, drone, 4, 20, kBudget, 100).result, 0);
  const int32_t script[] = {GAMASYNTH_PHRASE_END};
  int16_t out[2];
  EXPECT_EQ(dwrbin32(nullptr, out, 2, drone.data(), kRate, 1, 0, 0), GAMASYNTH_ERR_ARGUMENT);
  EXPECT_EQ(dwrbin32(script, nullptr, 2, drone.data(), kRate, 1, 0, 0), GAMASYNTH_ERR_ARGUMENT);
  EXPECT_EQ(dwrbin32(script, out, 2, nullptr, kRate, 1, 0, 0), GAMASYNTH_ERR_ARGUMENT);
}

TEST_F(RendererGuardTest, NotesOnSetsThatCannotPlay) {
  struct Case {
    int32_t word;
    int32_t size;  // tblsize of set 2 for this case
    int32_t result;
  };
  const Case cases[] = {{-1, 80, GAMASYNTH_ERR_NOTE_REFUSED},
                        {-102, 80, GAMASYNTH_ERR_NOTE_REFUSED},
                        {INT32_MIN, 80, GAMASYNTH_ERR_NOTE_REFUSED},
                        {2, 0, GAMASYNTH_ERR_NOTE_REFUSED},
                        {402, 0, GAMASYNTH_ERR_NOTE_REFUSED},
                        {2, -5, GAMASYNTH_ERR_NOTE_REFUSED},
                        {2, 81, GAMASYNTH_ERR_NOTE_REFUSED},
                        {2, 1000, GAMASYNTH_ERR_NOTE_REFUSED},
                        {2, 1, 11025 / 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.word << " on size " << c.size);
    tblsize[2] = c.size;
    const Rendered r =
        render({GAMASYNTH_NOTE(1), c.word, 1648, 10, GAMASYNTH_PHRASE_END}, drone, 1, 0);
    EXPECT_EQ(r.result, c.result);
    if (c.result < 0) {
      EXPECT_EQ(datapos, 2) << "past the note word";
    }
  }
}

TEST_F(RendererGuardTest, DurationsBeyond32BitsAreRefused) {
  struct Case {
    std::vector<int32_t> script;
    int32_t rate;
    int32_t result;
  };
  // 11025 x 194783 is just below 2^31, 11025 x 194784 just above.
  const Case cases[] = {
      {{GAMASYNTH_NOTE(1), 2, 1648, 194783, GAMASYNTH_PHRASE_END}, 11025, 50000},
      {{GAMASYNTH_NOTE(1), 2, 1648, 194784, GAMASYNTH_PHRASE_END}, 11025, GAMASYNTH_ERR_ARGUMENT},
      {{GAMASYNTH_REST, 194783, GAMASYNTH_PHRASE_END}, 11025, 50001},
      {{GAMASYNTH_REST, 194784, GAMASYNTH_PHRASE_END}, 11025, GAMASYNTH_ERR_ARGUMENT},
      {{GAMASYNTH_REST, -194784, GAMASYNTH_PHRASE_END}, 11025, GAMASYNTH_ERR_ARGUMENT},
      {{GAMASYNTH_REST, INT32_MIN, GAMASYNTH_PHRASE_END}, 100, GAMASYNTH_ERR_ARGUMENT},
      // The sum counts.
      {{GAMASYNTH_NOTE(2), 2, 1648, 100000, 100000, 1648, 100000, GAMASYNTH_PHRASE_END},
       11025,
       GAMASYNTH_ERR_ARGUMENT},
      {{GAMASYNTH_NOTE(2), 2, 1648, INT32_MAX, INT32_MAX, 1648, INT32_MAX, GAMASYNTH_PHRASE_END},
       100,
       GAMASYNTH_ERR_ARGUMENT},
      {{GAMASYNTH_NOTE(1), 2, 1648, 1, GAMASYNTH_PHRASE_END}, INT32_MAX, GAMASYNTH_ERR_ARGUMENT},
      {{GAMASYNTH_NOTE(1), 2, 1648, 0, GAMASYNTH_PHRASE_END}, INT32_MAX / 400 * 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.script));
    EXPECT_EQ(render(c.script, drone, 1, 0, kBudget, c.rate).result, c.result);
  }
}

TEST_F(RendererGuardTest, NegativeDurations) {
  // A rest of negative length makes no sample; a note with a negative steady
  // or glide duration is refused, since its stages could not be timed.
  const Rendered rest =
      render({GAMASYNTH_REST, -50, GAMASYNTH_REST, 1, GAMASYNTH_PHRASE_END}, drone, 1, 10);
  EXPECT_EQ(rest.result, 110);
  EXPECT_EQ(render({GAMASYNTH_NOTE(1), 2, 1648, -1, GAMASYNTH_PHRASE_END}, drone, 1, 0).result,
            GAMASYNTH_ERR_ARGUMENT);
  EXPECT_EQ(
      render({GAMASYNTH_NOTE(2), 2, 1648, 100, -1, 1648, 100, GAMASYNTH_PHRASE_END}, drone, 4, 0)
          .result,
      GAMASYNTH_ERR_ARGUMENT);
  EXPECT_EQ(
      render({GAMASYNTH_NOTE(2), 2, 1648, 100, 10, 1648, -200, GAMASYNTH_PHRASE_END}, drone, 4, 0)
          .result,
      GAMASYNTH_ERR_ARGUMENT);
}

// Table set j's stages read backwards: sample l of the result is sample
// (-l mod tlen) of the original.
void reverseTables(int32_t tlen) {
  for (int j = 0; j < GAMASYNTH_SETS; ++j) {
    for (int k = 0; k < GAMASYNTH_STAGES; ++k) {
      int16_t copy[GAMASYNTH_TABLE_LEN];
      std::memcpy(copy, wtb[j][k], sizeof copy);
      for (int l = 0; l < tlen; ++l) wtb[j][k][l] = copy[(tlen - l) % tlen];
    }
  }
}

TEST_F(RendererGuardTest, NegativeFrequencyPlaysTheWaveformReversed) {
  // Reading at phase -p gives the same sample as reading the reversed table at
  // +p: same pitch, reversed waveform, every index inside the table.
  for (int32_t tlen : {80, 37, 2, 1}) {
    for (int instrument : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << "tlen " << tlen << ", instrument " << instrument);
      for (int j = 0; j < GAMASYNTH_SETS; ++j) tblsize[j] = tlen;
      numtb = instrument == 4 ? 5 : 6;
      const std::vector<int32_t> down = {
          GAMASYNTH_REST,      3, GAMASYNTH_NOTE(3), 405, -1648, 20, 10, -2472, 15, 5, -30, 40,
          GAMASYNTH_PHRASE_END};
      const std::vector<int32_t> up = {
          GAMASYNTH_REST,      3, GAMASYNTH_NOTE(3), 405, 1648, 20, 10, 2472, 15, 5, 30, 40,
          GAMASYNTH_PHRASE_END};
      resetDroneCursor();
      const Rendered negative = render(down, drone, instrument, 7);
      reverseTables(tlen);
      resetDroneCursor();
      const Rendered mirrored = render(up, drone, instrument, 7);
      reverseTables(tlen);
      ASSERT_GT(negative.result, 0);
      EXPECT_EQ(negative.result, mirrored.result);
      EXPECT_EQ(negative.out, mirrored.out);
    }
  }
}

TEST_F(RendererGuardTest, GlideThroughZero) {
  // From -200 Hz to +200 Hz: the phase turns round below zero and comes back.
  const Rendered r =
      render({GAMASYNTH_NOTE(2), 2, -2000, 5, 30, 2000, 5, GAMASYNTH_PHRASE_END}, drone, 1, 3);
  EXPECT_EQ(r.result, 551 + 3307 + 551);
  EXPECT_EQ(sampstdur[1], 551 + 3307);
}

TEST_F(RendererGuardTest, HugePhasesFoldIntoTheTable) {
  // At the largest frequencies the phase passes 2^31 within a few samples; it
  // must still pick an index inside the table as the remainder of the whole
  // phase. The reference counts the phase in 64 bits, which holds it here.
  for (int32_t tlen : {80, 7}) {
    for (int32_t f : {INT32_MAX, 2000000000, 123456789}) {
      SCOPED_TRACE(::testing::Message() << "tlen " << tlen << ", freq " << f);
      for (int j = 0; j < GAMASYNTH_SETS; ++j) tblsize[j] = tlen;
      const std::vector<int32_t> script = {GAMASYNTH_NOTE(2),   2, f, 300, 200, 0, 100,
                                           GAMASYNTH_PHRASE_END};
      resetDroneCursor();
      ReferenceRenderer reference;
      reference.copyLibraryStore();
      std::vector<int16_t> expected(50001, 0x5a5a);
      const int32_t want =
          reference.dwrbin32(script.data(), expected.data(), kBudget, drone.data(), 100, 1, 5);
      const Rendered r = render(script, drone, 1, 5, kBudget, 100);
      EXPECT_EQ(r.result, want);
      EXPECT_EQ(r.out, expected);
    }
  }
  // Negative and beyond 2^31 at once: no reference, but the sanitizers watch.
  const Rendered r =
      render({GAMASYNTH_NOTE(2), 2, -INT32_MAX, 300, 300, INT32_MAX, 300, GAMASYNTH_PHRASE_END},
             drone, 4, 5, kBudget, 100);
  EXPECT_EQ(r.result, 900);
}

TEST_F(RendererGuardTest, FluteSixthStageIsNeverReached) {
  // With six stages the flute computes a sixth stage length from an entry it
  // never sets; whatever that entry holds, the samples are those of five stages.
  const std::vector<int32_t> script = {
      GAMASYNTH_REST, 2,  GAMASYNTH_NOTE(1),   3, 5230, 20, GAMASYNTH_NOTE(2), 403, 5230, 40, 7,
      6000,           31, GAMASYNTH_PHRASE_END};
  numtb = 5;
  resetDroneCursor();
  const Rendered five = render(script, drone, 4, 4);
  for (int32_t leftover : {INT32_MIN, -1, 0, 3307, INT32_MAX}) {
    numtb = 6;
    sampsttbl[5] = leftover;
    resetDroneCursor();
    const Rendered six = render(script, drone, 4, 4);
    EXPECT_EQ(six.result, five.result) << leftover;
    EXPECT_EQ(six.out, five.out) << leftover;
  }
}

// A handler that scribbles over the store while the renderer is inside a note.
void vandal(const char* text, const char*) {
  if (std::strncmp(text, "samppos", 7) != 0) return;
  tblsize[2] = 5000;  // the set being played
  numtb = 11;
  srlen = 1 << 30;
  datapos = -1000;
  for (int k = 0; k < 8; ++k) sampsttbl[k] = sampstdif[k] = k % 2 == 0 ? 0 : INT32_MIN;
}

TEST_F(RendererGuardTest, StoreChangedByAMessageHandler) {
  // The drone holds 300 samples; the renderer must keep to them whatever
  // srlen says later in the call.
  srlen = 300;
  std::vector<int16_t> shortDrone(300, 55);
  gamasynth_set_message_handler(vandal);
  std::vector<int16_t> out(2001, 0x5a5a);
  const std::vector<int32_t> script = {
      GAMASYNTH_REST, 1, GAMASYNTH_NOTE(2), 2, 1648, 1, 1,
      2000,           1, GAMASYNTH_NOTE(1), 3, 1500, 2, GAMASYNTH_PHRASE_END};
  const int32_t result =
      dwrbin32(script.data(), out.data(), 4000, shortDrone.data(), 11025, 1, 5, 1);
  gamasynth_set_message_handler(nullptr);
  EXPECT_EQ(result, 110 + 330 + 220);
  EXPECT_EQ(datapos, 14);
}

}  // namespace
}  // namespace nadavex
