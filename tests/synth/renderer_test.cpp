// dwrbin32: scripts and edge cases of the note-script renderer whose
// samples, counts and store values were worked out by hand from its
// arithmetic (listed at the top of gamasynth.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gamasynth.h"
#include "synth_fixtures.h"

namespace nadavex {
namespace {

using testing::fillStore;
using testing::kBudget;
using testing::kDroneSamples;
using testing::render;
using testing::Rendered;
using testing::resetDroneCursor;

const std::vector<int32_t> kPlayedNote = {
    GAMASYNTH_REST, 15,  GAMASYNTH_NOTE(1),    2,
    1648,           150, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};

// Each stage k holds the constant stageValue[k]: a note's value then shows
// the stage and blend directly.
void constantStages(int32_t stages, const std::vector<int16_t>& stageValue) {
  fillStore(stages, 80, [&](int, int k, int) { return stageValue[static_cast<size_t>(k)]; });
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constantStages(6, {0, 0, 0, 0, 0, 0});
    srlen = kDroneSamples;
    drone.assign(kDroneSamples, 0);
    resetDroneCursor();
  }
  std::vector<int16_t> drone;
};

TEST_F(RendererTest, PlayedNoteLayout) {
  const Rendered r = render(kPlayedNote, drone, 1, 0);
  EXPECT_EQ(r.result, 18190);
  EXPECT_EQ(datapos, 7);
  const int32_t stageStarts[] = {0, 1320, 8800, 14300, 24200, 44000};
  const int32_t stageLens[] = {1320, 7480, 5500, 9900, 19800};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(sampsttbl[k], stageStarts[k]) << k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(sampstdif[k], stageLens[k]) << k;
  EXPECT_EQ(freq[0], 1648);
  EXPECT_EQ(dur[0], 150);
  EXPECT_EQ(sampstdur[0], 0);
  EXPECT_EQ(sampsttr[0], 16537);
  for (int i = 0; i < 1653; ++i) ASSERT_EQ(r.out[i], 0) << "the rest with no drone is silent";
  EXPECT_EQ(r.out[18190], 0x5a5a) << "nothing past the note";
}

TEST_F(RendererTest, PlayedNoteFirstSample) {
  wtb[2][0][1] = 1000;
  wtb[2][0][2] = 2000;
  wtb[2][1][1] = -500;
  wtb[2][1][2] = 300;
  // phase 1.19582772: idx 1, frac 0.195827723; stval 1195, nsval -343, blend 0.
  EXPECT_EQ(render(kPlayedNote, drone, 1, 0).out[1653], 1195);
  // Drone weight 8 over a drone sample of 500: (11950 + 4000) / 18.
  resetDroneCursor();
  drone.assign(kDroneSamples, 500);
  const Rendered r = render(kPlayedNote, drone, 1, 8);
  EXPECT_EQ(r.out[1652], 222) << "rest: 4000 / 18";
  EXPECT_EQ(r.out[1653], 886);
}

TEST_F(RendererTest, PlayedNotePhaseRunsInSinglePrecision) {
  // All stages alike (blend 0); even samples 0, odd ones 32000: each output
  // sample shows idx and frac.
  fillStore(6, 80, [](int, int, int l) { return l % 2 == 0 ? 0 : 32000; });
  const Rendered r = render(kPlayedNote, drone, 1, 0);
  struct Probe {
    int notecnt;
    int16_t value;  // from phase, idx, nxt and frac below
  };
  const Probe probes[] = {
      {0, 25733},      // phase 1.19582772, idx 1, frac 0.195827723
      {65, 29589},     // phase 78.9246674, idx 78, frac 0.924667358
      {66, 3855},      // phase 80.1204987: past the table's end, idx 0, nxt 1
      {16536, 29687},  // phase 19776.9277, idx 16, frac 0.927734375 (exact: 19775.40)
  };
  for (const Probe& p : probes) EXPECT_EQ(r.out[1653 + p.notecnt], p.value) << p.notecnt;
}

TEST_F(RendererTest, StagesCrossfadeOnTheVeenaTimetable) {
  constantStages(6, {1000, 2000, 4000, 8000, 16000, 1234});
  const Rendered r = render({GAMASYNTH_NOTE(1), 2, 1648, 500, GAMASYNTH_PHRASE_END}, drone, 1, 0);
  EXPECT_EQ(r.result, 50000) << "stops at the limit";
  struct Probe {
    int notecnt;
    int16_t value;
  };
  const Probe probes[] = {
      {0, 1000},     {1319, 1999},                    // 1000 + 1000 * 1319 / 1320
      {1320, 2000},  {8799, 3999},   {8800, 4000},    // stage 2 start
      {14300, 8000}, {24199, 15999}, {24200, 16000},  // stage 4 start
      {34100, 8617},                                  // 16000 + (1234 - 16000) * 9900 / 19800
      {44000, 1234},                                  // the value of stage 5 itself
      {44001, 0},    {49999, 0},                      // silent after 400 cs, drone goes on
  };
  for (const Probe& p : probes) EXPECT_EQ(r.out[p.notecnt], p.value) << p.notecnt;
  EXPECT_EQ(r.out[50000], 0x5a5a);
}

TEST_F(RendererTest, InstrumentTwoTimetable) {
  constantStages(6, {1000, 2000, 4000, 8000, 16000, 1234});
  const Rendered r = render({GAMASYNTH_NOTE(1), 0, 1648, 300, GAMASYNTH_PHRASE_END}, drone, 2, 0);
  EXPECT_EQ(r.result, 33075);
  const int32_t stageStarts[] = {0, 1650, 5500, 11000, 19800, 30800};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(sampsttbl[k], stageStarts[k]) << k;
  EXPECT_EQ(r.out[1650], 2000);
  EXPECT_EQ(r.out[30800], 1234);
  EXPECT_EQ(r.out[30801], 0) << "silent after 280 cs";
}

TEST_F(RendererTest, FluteStagesFollowTheNoteLength) {
  constantStages(5, {1000, 2000, 4000, 8000, 16000, 0});
  struct Case {
    int32_t cs;
    int32_t starts[5];
    int32_t lens[4];
    std::vector<std::pair<int, int16_t>> probes;  // notecnt, value
  };
  const Case cases[] = {
      {150,
       {0, 551, 13781, 15435, 16537},
       {551, 13230, 1654, 1102},
       {{0, 1000},
        {550, 1998},
        {551, 2000},
        {13780, 3999},
        {13781, 4000},
        {15434, 7997},
        {15435, 8000},
        {16536, 15992}}},
      // 20 cs: stage 2 starts before stage 1, which is never chosen.
      {20,
       {0, 551, -551, 1103, 2205},
       {551, -1102, 1654, 1102},
       {{550, 1998}, {551, 6665}, {1102, 7997}, {1103, 8000}, {2204, 15992}}},
      // 30 cs: stage 2 starts at 551 and still skips stage 1.
      {30, {0, 551, 551, 2205, 3307}, {551, 0, 1654, 1102}, {{551, 4000}}},
      // 31 cs: stage 1 covers 551 to 660.
      {31,
       {0, 551, 661, 2315, 3417},
       {551, 110, 1654, 1102},
       {{551, 2000}, {660, 3981}, {661, 4000}}},
  };
  for (int instrument : {3, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "instrument " << instrument << ", " << c.cs << " cs");
      const Rendered r =
          render({GAMASYNTH_NOTE(1), 3, 5230, c.cs, GAMASYNTH_PHRASE_END}, drone, instrument, 0);
      EXPECT_EQ(r.result, c.starts[4]);
      for (int k = 0; k < 5; ++k) EXPECT_EQ(sampsttbl[k], c.starts[k]) << k;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(sampstdif[k], c.lens[k]) << k;
      for (const auto& [notecnt, value] : c.probes) EXPECT_EQ(r.out[notecnt], value) << notecnt;
    }
  }
}

TEST_F(RendererTest, GlideExampleLayout) {
  const Rendered r =
      render({GAMASYNTH_NOTE(2), 2, 1648, 50, 20, 2472, 80, GAMASYNTH_PHRASE_END}, drone, 1, 0);
  EXPECT_EQ(r.result, 16537);
  EXPECT_EQ(datapos, 8) << "the item takes 7 words";
  EXPECT_EQ(sampstdur[0], 0);
  EXPECT_EQ(sampsttr[0], 5512);
  EXPECT_EQ(sampstdur[1], 7717);
  EXPECT_EQ(sampsttr[1], 16537);
  EXPECT_EQ(freq[1], 2472);
  EXPECT_EQ(trans[0], 20);
  EXPECT_EQ(dur[1], 80);
}

TEST_F(RendererTest, ScriptCodes) {
  struct Case {
    std::vector<int32_t> script;
    int32_t result;
    int32_t datapos;
  };
  const Case cases[] = {
      {{GAMASYNTH_SCRIPT_END}, GAMASYNTH_RENDER_SCRIPT_END, 0},
      {{GAMASYNTH_PHRASE_END}, 0, 1},
      {{GAMASYNTH_NO_OP, GAMASYNTH_NO_OP, GAMASYNTH_PHRASE_END}, 0, 3},
      // An unknown code skips one more word.
      {{7, 151, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END}, 0, 3},
      {{-7, 1, 171, 5, 140, 0, 147, 150, GAMASYNTH_PHRASE_END}, 0, 9},
      // Set 15.
      {{GAMASYNTH_NOTE(1), 15, 1648, 150, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END}, -150, 2},
      {{GAMASYNTH_NOTE(1), 9999, 1648, 150, GAMASYNTH_PHRASE_END}, -990, 2},
      // Also after samples.
      {{GAMASYNTH_REST, 15, GAMASYNTH_SCRIPT_END}, GAMASYNTH_RENDER_SCRIPT_END, 2},
      {{GAMASYNTH_NO_OP, GAMASYNTH_SCRIPT_END}, GAMASYNTH_RENDER_SCRIPT_END, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.script));
    datapos = 12345;
    const Rendered r = render(c.script, drone, 1, 0);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(datapos, c.datapos);
  }
  EXPECT_EQ(render({GAMASYNTH_SCRIPT_END}, drone, 1, 0).out[0], 0x5a5a) << "writes nothing";
}

TEST_F(RendererTest, RestMixesTheDroneAlone) {
  struct Case {
    int32_t weight;
    int16_t droneSample;
    int16_t expected;
  };
  const Case cases[] = {{0, 1000, 0},       {8, 1000, 444},       {8, -1000, -444},
                        {20, 32767, 21844}, {20, -32768, -21845}, {9, -7, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    drone.assign(kDroneSamples, c.droneSample);
    const Rendered r = render({GAMASYNTH_REST, 15, GAMASYNTH_PHRASE_END}, drone, 1, c.weight);
    ASSERT_EQ(r.result, 1653);
    EXPECT_EQ(r.out[0], c.expected);
    EXPECT_EQ(r.out[1652], c.expected);
  }
}

TEST_F(RendererTest, SampleLimit) {
  // A rest may write index maxsamp; a note stops as it reaches maxsamp.
  Rendered rest = render({GAMASYNTH_REST, 1000, GAMASYNTH_PHRASE_END}, drone, 1, 0);
  EXPECT_EQ(rest.result, 50001);
  EXPECT_EQ(rest.out[50000], 0);
  EXPECT_EQ(datapos, 2) << "past the rest that was cut";
  Rendered note = render({GAMASYNTH_NOTE(1), 2, 1648, 1000, GAMASYNTH_PHRASE_END}, drone, 1, 0);
  EXPECT_EQ(note.result, 50000);
  EXPECT_EQ(note.out[50000], 0x5a5a);
  EXPECT_EQ(datapos, 4);

  // A rest ending exactly at maxsamp is followed by one note sample there.
  constantStages(6, {777, 777, 777, 777, 777, 777});
  Rendered both = render({GAMASYNTH_REST, 500, GAMASYNTH_NOTE(1), 2, 1648, 100,
                          GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END},
                         drone, 1, 0, kBudget, 10000);
  EXPECT_EQ(both.result, 50001);
  EXPECT_EQ(both.out[49999], 0);
  EXPECT_EQ(both.out[50000], 777);

  // The smallest budgets: one sample of room.
  for (int32_t bytes : {0, 1}) {
    Rendered tiny =
        render({GAMASYNTH_REST, 10, GAMASYNTH_NOTE(1), 2, 1648, 10, GAMASYNTH_PHRASE_END}, drone, 1,
               0, bytes);
    EXPECT_EQ(tiny.result, 1) << bytes;
    Rendered tinyNote =
        render({GAMASYNTH_NOTE(1), 2, 1648, 10, GAMASYNTH_PHRASE_END}, drone, 1, 0, bytes);
    EXPECT_EQ(tinyNote.result, 1) << bytes;
    EXPECT_EQ(tinyNote.out[0], 777);
  }
  // An odd budget rounds down.
  EXPECT_EQ(render({GAMASYNTH_REST, 1000, GAMASYNTH_PHRASE_END}, drone, 1, 0, 1001).result, 501);
}

TEST_F(RendererTest, LevelsFromTheNoteWord) {
  constantStages(6, {9000, 9000, 9000, 9000, 9000, 9000});
  struct Case {
    int32_t word;
    int16_t expected;  // 9000 x level / 9, the gain rounded to single
  };
  const Case cases[] = {{2, 9000},   {902, 9000}, {1502, 9000}, {102, 1000}, {402, 4000},
                        {802, 8000}, {0, 9000},   {1000, 9000}, {502, 5000}};
  for (const Case& c : cases) {
    const Rendered r =
        render({GAMASYNTH_NOTE(1), c.word, 1648, 10, GAMASYNTH_PHRASE_END}, drone, 1, 0);
    EXPECT_EQ(r.out[0], c.expected) << c.word;
  }
}

TEST_F(RendererTest, NoteOfTwentyPitchPoints) {
  std::vector<int32_t> script = {170, 2};
  for (int i = 0; i < 19; ++i) {
    script.insert(script.end(), {1000 + 10 * i, 1 + i, i % 3});
  }
  script.insert(script.end(), {3000, 7, GAMASYNTH_PHRASE_END});
  ASSERT_EQ(script.size(), 61u + 1u);
  const Rendered r = render(script, drone, 1, 0);
  EXPECT_EQ(datapos, 62);
  EXPECT_EQ(freq[19], 3000);
  EXPECT_EQ(dur[19], 7);
  EXPECT_EQ(trans[18], 18 % 3);
  int32_t samples = 0;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(sampstdur[i], samples) << i;
    samples += 11025 * dur[i] / 100;
    EXPECT_EQ(sampsttr[i], samples) << i;
    if (i < 19) samples += 11025 * trans[i] / 100;
  }
  EXPECT_EQ(r.result, samples);
}

TEST_F(RendererTest, DronePositionCarriesAcrossCalls) {
  // Drone sample k is 2 (k mod 16384): a rest sample at weight 20 shows it as
  // 4 (k mod 16384) / 3, one value per position.
  srlen = 40000;
  drone.resize(40000);
  for (int k = 0; k < 40000; ++k) drone[k] = static_cast<int16_t>(2 * (k % 16384));
  auto positionShown = [](int16_t sample) { return (3 * sample + 3) / 4; };
  const int32_t starts[] = {0, 18190, 36380, 14570};
  for (int32_t start : starts) {
    const Rendered r = render(kPlayedNote, drone, 1, 20);
    ASSERT_EQ(r.result, 18190);
    EXPECT_EQ(positionShown(r.out[0]), start % 16384) << start;
  }
  // A shorter drone loaded since: a position beyond it restarts at 0.
  srlen = 10000;
  EXPECT_EQ(positionShown(render({GAMASYNTH_REST, 1, GAMASYNTH_PHRASE_END}, drone, 1, 20).out[0]),
            0);
}

TEST_F(RendererTest, GlideOfNoLengthJumpsToTheNewPitch) {
  fillStore(6, 80, [](int, int, int l) { return 300 * l; });
  const Rendered glide =
      render({GAMASYNTH_NOTE(2), 2, 1648, 10, 0, 3000, 10, GAMASYNTH_PHRASE_END}, drone, 1, 0);
  EXPECT_EQ(glide.result, 2 * 1102);
  EXPECT_EQ(sampstdur[1], sampsttr[0]);
  // The second steady part goes on from the first part's phase at the new pitch.
  float phase = 0;
  const float first = static_cast<float>(80.0 * 1648 / 11025 / 10);
  const float second = static_cast<float>(80.0 * 3000 / 11025 / 10);
  for (int i = 0; i < 1102; ++i) phase += first;
  phase += second;
  const auto ip = static_cast<int32_t>(phase);
  const float frac = phase - static_cast<float>(ip);
  const int32_t a = 300 * (ip % 80);
  const int32_t b = 300 * ((ip + 1) % 80);
  EXPECT_EQ(glide.out[1102], static_cast<int32_t>(a + (b - a) * static_cast<double>(frac)));
}

}  // namespace
}  // namespace nadavex
