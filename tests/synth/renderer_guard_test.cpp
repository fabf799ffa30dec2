// dwrbin32 on input its caller promises never to give: refusal codes, folded
// negative and huge phases, 32-bit limits and a store changed mid-call. The
// sanitizer build runs these to prove nothing is read or written outside.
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
using testing::ReferenceRenderer;
using testing::render;
using testing::Rendered;
using testing::resetDroneCursor;

class RendererGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fillStore(6, 80,
              [](int j, int k, int l) { return (j * 37 + k * 1013 + l * 389) % 20011 - 10005; });
    srlen = 45000;
    drone.assign(45000, 123);
    resetDroneCursor();
  }
  std::vector<int16_t> drone;
};

TEST_F(RendererGuardTest, ArgumentsOutsideThePromise) {
  struct Case {
    const char* what;
    int32_t instrument, rate, weight, stages, droneLen, outBytes;
  };
  const Case refused[] = {
      {"instrument -1", -1, 11025, 0, 6, 45000, 100000},
      {"instrument 5", 5, 11025, 0, 6, 45000, 100000},
      {"rate 99", 1, 99, 0, 6, 45000, 100000},
      {"rate negative", 1, -11025, 0, 6, 45000, 100000},
      {"weight -1", 1, 11025, -1, 6, 45000, 100000},
      {"weight 21", 1, 11025, 21, 6, 45000, 100000},
      {"veena with 5 stages", 1, 11025, 0, 5, 45000, 100000},
      {"instrument 2 with 2 stages", 2, 11025, 0, 2, 45000, 100000},
      {"flute with 4 stages", 4, 11025, 0, 4, 45000, 100000},
      {"flute with 7 stages", 3, 11025, 0, 7, 45000, 100000},
      {"no drone", 1, 11025, 0, 6, 0, 100000},
      {"negative budget", 1, 11025, 0, 6, 45000, -2},
      {"stage starts beyond 32 bits", 1, 600000000, 0, 6, 45000, 100000},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    numtb = c.stages;
    srlen = c.droneLen;
    datapos = 77;
    // A buffer far smaller than the budget: any write would be caught.
    std::vector<int16_t> out(10, 0x5a5a);
    const int32_t script[] = {150, 15, 149};
    EXPECT_EQ(
        dwrbin32(script, out.data(), c.outBytes, drone.data(), c.rate, c.instrument, c.weight, 0),
        -2);
    EXPECT_EQ(out[0], 0x5a5a) << "nothing written";
    EXPECT_EQ(datapos, 77) << "a refused call leaves the store alone";
  }
  numtb = 5;
  srlen = 45000;
  EXPECT_EQ(render({149}, drone, 3, 0).result, 0) << "5 stages serve the flute";
  numtb = 6;
  EXPECT_EQ(render({149}, drone, 4, 20, 100000, 100).result, 0);
  const int32_t script[] = {149};
  int16_t out[2];
  EXPECT_EQ(dwrbin32(nullptr, out, 2, drone.data(), 11025, 1, 0, 0), -2);
  EXPECT_EQ(dwrbin32(script, nullptr, 2, drone.data(), 11025, 1, 0, 0), -2);
  EXPECT_EQ(dwrbin32(script, out, 2, nullptr, 11025, 1, 0, 0), -2);
}

TEST_F(RendererGuardTest, NotesOnSetsThatCannotPlay) {
  struct Case {
    int32_t word;
    int32_t size;  // tblsize of set 2 for this case
    int32_t result;
  };
  const Case cases[] = {{-1, 80, -40}, {-102, 80, -40}, {INT32_MIN, 80, -40},
                        {2, 0, -40},   {402, 0, -40},   {2, -5, -40},
                        {2, 81, -40},  {2, 1000, -40},  {2, 1, 11025 / 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.word << " on size " << c.size);
    tblsize[2] = c.size;
    const Rendered r = render({151, c.word, 1648, 10, 149}, drone, 1, 0);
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
      {{151, 2, 1648, 194783, 149}, 11025, 50000},
      {{151, 2, 1648, 194784, 149}, 11025, -2},
      {{150, 194783, 149}, 11025, 50001},
      {{150, 194784, 149}, 11025, -2},
      {{150, -194784, 149}, 11025, -2},
      {{150, INT32_MIN, 149}, 100, -2},
      {{152, 2, 1648, 100000, 100000, 1648, 100000, 149}, 11025, -2},  // the sum counts
      {{152, 2, 1648, INT32_MAX, INT32_MAX, 1648, INT32_MAX, 149}, 100, -2},
      {{151, 2, 1648, 1, 149}, INT32_MAX, -2},
      {{151, 2, 1648, 0, 149}, INT32_MAX / 400 * 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.script));
    EXPECT_EQ(render(c.script, drone, 1, 0, 100000, c.rate).result, c.result);
  }
}

TEST_F(RendererGuardTest, NegativeDurations) {
  // A rest of negative length makes no sample; a note with a negative steady
  // or glide duration is refused, since its stages could not be timed.
  const Rendered rest = render({150, -50, 150, 1, 149}, drone, 1, 10);
  EXPECT_EQ(rest.result, 110);
  EXPECT_EQ(render({151, 2, 1648, -1, 149}, drone, 1, 0).result, -2);
  EXPECT_EQ(render({152, 2, 1648, 100, -1, 1648, 100, 149}, drone, 4, 0).result, -2);
  EXPECT_EQ(render({152, 2, 1648, 100, 10, 1648, -200, 149}, drone, 4, 0).result, -2);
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
      const std::vector<int32_t> down = {150,   3,  153, 405, -1648, 20, 10,
                                         -2472, 15, 5,   -30, 40,    149};
      const std::vector<int32_t> up = {150, 3, 153, 405, 1648, 20, 10, 2472, 15, 5, 30, 40, 149};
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
  const Rendered r = render({152, 2, -2000, 5, 30, 2000, 5, 149}, drone, 1, 3);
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
      const std::vector<int32_t> script = {152, 2, f, 300, 200, 0, 100, 149};
      resetDroneCursor();
      ReferenceRenderer reference;
      reference.copyLibraryStore();
      std::vector<int16_t> expected(50001, 0x5a5a);
      const int32_t want =
          reference.dwrbin32(script.data(), expected.data(), 100000, drone.data(), 100, 1, 5);
      const Rendered r = render(script, drone, 1, 5, 100000, 100);
      EXPECT_EQ(r.result, want);
      EXPECT_EQ(r.out, expected);
    }
  }
  // Negative and beyond 2^31 at once: no reference, but the sanitizers watch.
  const Rendered r =
      render({152, 2, -INT32_MAX, 300, 300, INT32_MAX, 300, 149}, drone, 4, 5, 100000, 100);
  EXPECT_EQ(r.result, 900);
}

TEST_F(RendererGuardTest, FluteSixthStageIsNeverReached) {
  // With six stages the flute computes a sixth stage length from an entry it
  // never sets; whatever that entry holds, the samples are those of five stages.
  const std::vector<int32_t> script = {150, 2,    151, 3, 5230, 20, 152,
                                       403, 5230, 40,  7, 6000, 31, 149};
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
  const std::vector<int32_t> script = {150, 1, 152, 2, 1648, 1, 1, 2000, 1, 151, 3, 1500, 2, 149};
  const int32_t result =
      dwrbin32(script.data(), out.data(), 4000, shortDrone.data(), 11025, 1, 5, 1);
  gamasynth_set_message_handler(nullptr);
  EXPECT_EQ(result, 110 + 330 + 220);
  EXPECT_EQ(datapos, 14);
}

}  // namespace
}  // namespace nadavex
