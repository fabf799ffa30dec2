// The diagnostic boxes of the loader and the renderer: texts, titles and
// order, and where they go when no handler is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "synth_fixtures.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::Box;
using testing::BoxRecorder;
using testing::droneFile;
using testing::fillStore;
using testing::kBudget;
using testing::kRate;
using testing::render;
using testing::Rendered;
using testing::resetDroneCursor;
using testing::TableFile;

using testing::TempFolder;

using Texts = std::vector<std::string>;

// Loads one drone and one table file whose contents make each box recognisable. `load` reads the
// two path members at the time of the call, so a test can point `dronePath` at another file first.
class LoaderDiagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> data(2000);
    // Each byte is one less than the byte before, modulo 256, so a shown value tells its position:
    // byte 2 is 248 and byte 1997 is 45.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(250 - i);
    dronePath = dir.WriteFile("d.wav", droneFile(data));
    TableFile file(6);
    // The eleventh set alone has 42 samples, so "k 42" in the last box shows that the size comes
    // from the last set read, not the first.
    for (int j = 0; j < 11; ++j) file.set(6, j == 10 ? 42 : 80, [](int, int l) { return l; });
    tablePath = dir.WriteFile("t.tbn", file.bytes());
    buffer.assign(GAMASYNTH_DRONE_MAX_BYTES, 0);
  }
  int32_t load(int32_t instrument, int32_t debug) {
    return rdtbsrbn16(tablePath.c_str(), dronePath.c_str(), buffer.data(), instrument, debug);
  }
  TempFolder dir;
  std::string dronePath;
  std::string tablePath;
  std::vector<uint8_t> buffer;
};

// A debug value d shows the data bytes d+1 to d+4, here 2 to 5, between the length in bytes and
// the summary of sets, size and stages.
TEST_F(LoaderDiagnostics, DebugOneReportsLengthBytesTwoToFiveAndTheSets) {
  BoxRecorder boxes;
  ASSERT_EQ(load(1, 1), 0);
  const Texts expected = {"srlen 2000",        "srpos 2,SRDAT 248", "srpos 3,SRDAT 247",
                          "srpos 4,SRDAT 246", "srpos 5,SRDAT 245", "m 11, k 42, j6"};
  EXPECT_EQ(boxes.texts(), expected);
  for (const Box& b : boxes.boxes()) EXPECT_EQ(b.title, "");
}

// The window d+1 to d+4 is clipped to the data: -3 gives -2 to 1, of which 0 and 1 exist, and 1996
// gives 1997 to 2000, of which the last is past the end. At both int32_t limits no byte is shown,
// so the sum must not wrap round into the data. Debug 0 shows no box.
TEST_F(LoaderDiagnostics, DebugValueChoosesTheBytesShown) {
  struct Case {
    int32_t debug;
    int32_t instrument;
    Texts expected;
  };
  const Case cases[] = {
      {0, 1, {}},
      {-3, 2, {"srlen 2000", "srpos 0,SRDAT 250", "srpos 1,SRDAT 249", "m 1, k 80, j6"}},
      {1996,
       1,
       {"srlen 2000", "srpos 1997,SRDAT 45", "srpos 1998,SRDAT 44", "srpos 1999,SRDAT 43",
        "m 11, k 42, j6"}},
      {INT32_MAX, 1, {"srlen 2000", "m 11, k 42, j6"}},
      {INT32_MIN, 1, {"srlen 2000", "m 11, k 42, j6"}},
  };
  for (const Case& c : cases) {
    // A new recorder for each case keeps the boxes of the case before out of the comparison.
    BoxRecorder boxes;
    ASSERT_EQ(load(c.instrument, c.debug), 0);
    EXPECT_EQ(boxes.texts(), c.expected) << c.debug;
  }
}

// The length box comes before the length check, so a refused drone of 999 bytes still shows it.
// The refusal's title is one space, not empty.
TEST_F(LoaderDiagnostics, RefusalsShowTheirBoxInDebugModeToo) {
  dronePath = dir.WriteFile("short.wav", droneFile(std::vector<uint8_t>(999, 1)));
  BoxRecorder boxes;
  EXPECT_EQ(load(1, 5), GAMASYNTH_ERR_DRONE_SHORT);
  const std::vector<Box> expected = {{"srlen 999", ""}, {"SrFile Err,", " "}};
  EXPECT_EQ(boxes.boxes(), expected);
}

// With a store of one constant value and a drone of five distinct samples, a rendered value tells
// which drone sample was mixed in.
class RendererDiagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    fillStore(6, 80, [](int, int, int) { return 3000; });
    srlen = 5;
    drone = {10, 20, 30, 40, 50};
    resetDroneCursor();
  }
  std::vector<int16_t> drone;
};

// The stop comes after the item's code is read and its box shown, but before its samples: datapos
// is already 1, while the output still holds its fill pattern.
TEST_F(RendererDiagnostics, DebugThreeStopsAtTheFirstItem) {
  BoxRecorder boxes;
  const Rendered r = render({GAMASYNTH_REST, 15, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END}, drone,
                            1, 0, kBudget, kRate, GAMASYNTH_DEBUG_STOP_AT_ITEM);
  EXPECT_EQ(r.result, GAMASYNTH_ERR_DEBUG_STOP);
  EXPECT_EQ(datapos, 1);
  EXPECT_EQ(r.out[0], 0x5a5a) << "nothing written";
  const std::vector<Box> expected = {{"start,srlen 5", ""}, {"code 150,datapos 0", ""}};
  EXPECT_EQ(boxes.boxes(), expected);
  // Codes 139, 148 and 149 do not stop it.
  BoxRecorder again;
  EXPECT_EQ(render({GAMASYNTH_NO_OP, GAMASYNTH_PHRASE_END}, drone, 1, 0, kBudget, kRate,
                   GAMASYNTH_DEBUG_STOP_AT_ITEM)
                .result,
            0);
  // The script has run to its end here, since both codes have their box and the result is 0
  // samples.
  EXPECT_EQ(again.texts(), (Texts{"start,srlen 5", "code 148,datapos 0", "code 149,datapos 1"}));
}

TEST_F(RendererDiagnostics, DebugShowsEveryCodeNoteAndSteadySample) {
  // At rate 300 a centisecond is three samples. Glide samples and rest
  // samples have no box; the drone position runs on across items.
  BoxRecorder boxes;
  // The rest gives samples 0 to 2 and the note nine more: steady 3 to 5, glide 6 to 8, steady 9 to
  // 11. The drone index goes round five samples, so sample 5 is back at index 0 and sample 9 is at
  // 4. At weight 10 table and drone count equally: sample 3 is (3000 + 40) / 2 = 1520.
  const Rendered r = render({GAMASYNTH_NO_OP, GAMASYNTH_REST, 1, GAMASYNTH_NOTE(2), 2, 1000, 1, 1,
                             -2000, 1, GAMASYNTH_PHRASE_END},
                            drone, 1, 10, kBudget, 300, 1);
  ASSERT_EQ(r.result, 12);
  const Texts expected = {
      "start,srlen 5",
      "code 148,datapos 0",
      "code 150,datapos 1",
      "code 152,datapos 3",
      "freq[0] 1000,totdur 3",
      "totsamp 9",
      "samppos 3,val 1520,srcnt 3 ",
      "samppos 4,val 1525,srcnt 4 ",
      "samppos 5,val 1505,srcnt 0 ",
      "samppos 9,val 1525,srcnt 4 ",
      "samppos 10,val 1505,srcnt 0 ",
      "samppos 11,val 1510,srcnt 1 ",
      "code 149,datapos 10",
  };
  EXPECT_EQ(boxes.texts(), expected);
  // The boxed value is the one that was stored, (3000 + 50) / 2.
  EXPECT_EQ(r.out[9], 1525);
}

// Weight 0 keeps the drone out, so the lowest 16-bit value reaches the box unchanged; shown as
// unsigned it would read 32768. At rate 100 the one centisecond is a single sample.
TEST_F(RendererDiagnostics, StoredValueIsShownAsASigned16BitSample) {
  fillStore(6, 80, [](int, int, int) { return -32768; });
  BoxRecorder boxes;
  ASSERT_EQ(
      render({GAMASYNTH_NOTE(1), 2, 1648, 1, GAMASYNTH_PHRASE_END}, drone, 1, 0, kBudget, 100, 7)
          .result,
      1);
  // Entry 4 follows the start, code, pitch and total boxes.
  EXPECT_EQ(boxes.texts().at(4), "samppos 0,val -32768,srcnt 0 ");
}

TEST(Diagnostics, WithoutAHandlerBoxesGoToStandardError) {
  TempFolder dir;
  const std::string capture = dir.File("stderr.txt");
  // Text buffered earlier is flushed to the real stderr first, or it would end up in the capture
  // file.
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* sink = std::fopen(capture.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  dup2(fileno(sink), 2);
  // A handler left by an earlier test would take the boxes, so it is removed first.
  gamasynth_set_message_handler(nullptr);
  std::vector<uint8_t> buffer(GAMASYNTH_DRONE_MAX_BYTES);
  const std::string drone = dir.WriteFile("d.wav", droneFile(std::vector<uint8_t>(100, 0)));
  const std::string table = dir.WriteFile("t.tbn", TableFile(1).bytes());
  // The 100-byte drone is refused before the table's stage count is checked, so this call shows
  // the drone box although the table is bad too.
  const int32_t shortDrone = rdtbsrbn16(table.c_str(), drone.c_str(), buffer.data(), 1, 0);
  const std::string goodDrone = dir.WriteFile("g.wav", droneFile(std::vector<uint8_t>(1000, 0)));
  const int32_t oneStage = rdtbsrbn16(table.c_str(), goodDrone.c_str(), buffer.data(), 1, 0);
  // Flush before descriptor 2 is put back, so the boxes land in the file. The checks wait until
  // stderr is restored.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(sink);
  EXPECT_EQ(shortDrone, GAMASYNTH_ERR_DRONE_SHORT);
  EXPECT_EQ(oneStage, GAMASYNTH_ERR_STAGES_LOW);
  std::ifstream in(capture);
  std::stringstream text;
  text << in.rdbuf();
  // Each line is the title, a colon, a space and the text. The first title is a single space, the
  // second is empty, which is why only the first line begins with a space.
  EXPECT_EQ(text.str(), " : SrFile Err,\n: numtb 1\n");
}

}  // namespace
}  // namespace nadavex
