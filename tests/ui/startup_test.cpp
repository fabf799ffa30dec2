// Start-up: its messages in order, and the checks that end the program
// before the main window is ever shown.
#include <QApplication>
#include <ostream>

#include "app_fixture.h"
#include "ui/raw_text_label.h"

namespace nadavex {
namespace {

using StartupTest = AppFixture;

// Shared tail of the drone warning. Each listed name ends in a comma, so the joined text reads "E
// 3Kat, not found. For these...", and the leading space is part of the expected text.
const char kNoBackground[] = " not found. For these sruthis there will be no background Thamboora";

TEST_F(StartupTest, WithEveryFileInPlaceStartsQuietlyInTheStartState) {
  startApp();
  EXPECT_TRUE(started);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(app->model().State(), StartTuningState());
  EXPECT_EQ(app->output().SampleRate(), 11025);
  EXPECT_EQ(app->output().MemStatus(), 1);
  EXPECT_TRUE(app->output().BuffersHeld());
  EXPECT_TRUE(app->window().isVisible());
  // Start-up does not touch the library: it is bound at the first play.
  EXPECT_EQ(synth.binds, 0);
  // The whole call list is compared, so any further device call logged during start-up, or the two
  // queries in the other order, fails here.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"query 16", "query 8"}));
}

// One start-up with damaged files. Names in removed are deleted and those in emptied are cut to
// zero length. An empty messages list means that no box may appear.
struct MissingFilesCase {
  // Becomes the test's suffix, so it must be unique within the suite and hold only letters, digits
  // or underscores.
  const char* name;
  std::vector<std::string> removed;
  std::vector<std::string> emptied;
  std::vector<std::string> messages;
};

class StartupMessages : public AppFixture,
                        public ::testing::WithParamInterface<MissingFilesCase> {};

TEST_P(StartupMessages, WarnInOrderAndGoOn) {
  // The folder must be changed before startApp(), since the file checks run inside it.
  for (const std::string& name : GetParam().removed) removeFile(name);
  for (const std::string& name : GetParam().emptied) writeFile(name, "");
  startApp();
  EXPECT_TRUE(started);
  std::vector<std::string> texts;
  for (const Box& box : boxes) {
    texts.push_back(box.text);
    EXPECT_EQ(box.title, "Nadavex");
  }
  // Comparing the full list catches a missing, extra or swapped box at once.
  EXPECT_EQ(texts, GetParam().messages);
  EXPECT_TRUE(app->window().isVisible());
}

// An empty table file is reported like a missing one, while an empty drone file is accepted.
// Missing drones share one box, listed in file order: without sr1e2.wav and sr5.wav it names "C
// 1Kat,G 5Kat,". The table warning comes first, in a box of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupMessages,
    ::testing::Values(
        MissingFilesCase{"TableFileMissing", {"vnm16a.tbn"}, {}, {"File vnm16a.tbn not found"}},
        MissingFilesCase{"TableFileEmpty", {}, {"vnm16a.tbn"}, {"File vnm16a.tbn not found"}},
        MissingFilesCase{"FluteTableMissingIsNotChecked", {"flm16b.tbn"}, {}, {}},
        MissingFilesCase{
            "AllDronesMissing",
            {"sr1e2.wav", "sr2e.wav", "sr3e.wav", "sr4e.wav", "sr5.wav"},
            {},
            {std::string("Sruthi files for C 1Kat,D 2Kat,E 3Kat,F 4Kat,G 5Kat,") + kNoBackground}},
        MissingFilesCase{"OnlySruthiEDroneMissing",
                         {"sr3e.wav"},
                         {},
                         {std::string("Sruthi files for E 3Kat,") + kNoBackground}},
        // An empty drone recording still exists as a file.
        MissingFilesCase{"EmptyDroneCountsAsPresent", {}, {"sr2e.wav"}, {}},
        MissingFilesCase{"TableAndTwoDronesMissing",
                         {"vnm16a.tbn", "sr1e2.wav", "sr5.wav"},
                         {},
                         {"File vnm16a.tbn not found",
                          std::string("Sruthi files for C 1Kat,G 5Kat,") + kNoBackground}}),
    [](const auto& info) { return std::string(info.param.name); });

// A check that only asks whether the name exists would pass here. The recording is removed first
// because a directory can't be created while a file holds its name.
TEST_F(StartupTest, DroneNamedByAFolderCountsAsMissing) {
  removeFile("sr4e.wav");
  std::filesystem::create_directory(folder.Path() / "sr4e.wav");
  startApp();
  // Asserted, not just expected, so that boxes[0] isn't read from an empty list.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("Sruthi files for F 4Kat,") + kNoBackground);
}

TEST_F(StartupTest, DeviceWithNeitherFormatEndsBeforeTheMemoryCheck) {
  device.accept16 = kDeviceBadFormat;
  device.accept8 = kDeviceBadFormat;
  // Would add a drone warning if start-up went on, so the single expected box also shows that it
  // stopped earlier.
  removeFile("sr3e.wav");
  startApp();
  EXPECT_FALSE(started);
  EXPECT_EQ(
      boxes,
      (std::vector<Box>{{"Sound device does not support required configuration", "Nadavex"}}));
  EXPECT_TRUE(memory.log.empty());
  EXPECT_FALSE(app->window().isVisible());
  // A window shown and then hidden would also pass the isVisible() check. This attribute stays
  // unset only if the native window was never created.
  EXPECT_FALSE(app->window().testAttribute(Qt::WA_WState_Created));
}

// Refusing the 16-bit format alone is neither fatal nor reported. The test relies on the fixture's
// untouched accept8 setting.
TEST_F(StartupTest, DeviceWithEightBitOnlyLetsTheProgramStart) {
  device.accept16 = kDeviceBadFormat;
  startApp();
  EXPECT_TRUE(started);
  EXPECT_TRUE(boxes.empty());
}

// One failing step in getting the buffers. failAllocation and failLock give the number of the call
// to fail, counted from 1, and 0 lets them all succeed.
struct MemoryFailure {
  const char* name;
  int failAllocation;
  int failLock;
  const char* message;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const MemoryFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class StartupMemory : public AppFixture, public ::testing::WithParamInterface<MemoryFailure> {};

TEST_P(StartupMemory, FailedBufferStepReleasesWhatWasGotAndEnds) {
  memory.failAllocation = GetParam().failAllocation;
  memory.failLock = GetParam().failLock;
  startApp();
  EXPECT_FALSE(started);
  EXPECT_EQ(boxes, (std::vector<Box>{{GetParam().message, "Nadavex"}}));
  // Blocks gained before the failure must be given back too: in LockB, the first buffer is already
  // allocated and locked when the second lock fails.
  EXPECT_EQ(memory.HeldBlocks(), 0u);
  EXPECT_EQ(app->output().MemStatus(), 0);
  EXPECT_FALSE(app->window().isVisible());
}

// Each buffer is allocated and then locked before the next one, so buffer n reports -(2n-1) for a
// failed allocation and -2n for a failed lock. For the second buffer, that is -3 and -4.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartupMemory,
    ::testing::Values(
        MemoryFailure{"AllocateA", 1, 0,
                      "Insufficient Memory, Release some memory and retry (errnum -1)"},
        MemoryFailure{"LockA", 0, 1,
                      "Insufficient Memory, Release some memory and retry (errnum -2)"},
        MemoryFailure{"AllocateB", 2, 0,
                      "Insufficient Memory, Release some memory and retry (errnum -3)"},
        MemoryFailure{"LockB", 0, 2,
                      "Insufficient Memory, Release some memory and retry (errnum -4)"},
        MemoryFailure{"AllocateDrone", 3, 0,
                      "Insufficient Memory, Release some memory and retry (errnum -5)"},
        MemoryFailure{"LockDrone", 0, 3,
                      "Insufficient Memory, Release some memory and retry (errnum -6)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both files are missing, yet only the table is reported: the failed second allocation (errnum -3)
// ends start-up before the drones are checked.
TEST_F(StartupTest, MemoryFailureComesAfterTheTableWarningAndBeforeTheDroneWarning) {
  removeFile("vnm16a.tbn");
  removeFile("sr1e2.wav");
  memory.failAllocation = 2;
  startApp();
  EXPECT_FALSE(started);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "File vnm16a.tbn not found");
  EXPECT_EQ(boxes[1].text, "Insufficient Memory, Release some memory and retry (errnum -3)");
}

}  // namespace
}  // namespace nadavex
