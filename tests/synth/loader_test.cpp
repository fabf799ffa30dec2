// rdtbsrbn16: the wave-table and drone formats, its result codes, the boxes
// it shows and what the store holds after each outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bounded_call.h"
#include "gamasynth.h"
#include "odd_files.h"
#include "synth_fixtures.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::Box;
using testing::BoxRecorder;
using testing::droneFile;
using testing::fillStore;
using testing::kBudget;
using testing::kDroneSamples;
using testing::kRate;
using testing::resetDroneCursor;
using testing::sampleBytes;
using testing::TableFile;

using testing::TempFolder;

// The number of sets read for each instrument but 2; a shorter file counts as truncated for them.
constexpr int kFull = 11;

// Sample l of stage k in set j of the test tables; distinct everywhere.
int16_t tableSample(int j, int k, int l) {
  // With l below 80 and k below 6 the parts cannot overlap, so a wrong value tells which set,
  // stage and sample it came from: set 2, stage 5, sample 79 is 2579. The largest, 10579, fits 16
  // bits.
  return static_cast<int16_t>(j * 1000 + k * 100 + l);
}

// Gives the file unwritten, so that a test can append a bad set or cut its bytes before saving it.
TableFile tableFile(int stages, int sets, int size) {
  TableFile file(static_cast<uint16_t>(stages));
  for (int j = 0; j < sets; ++j) {
    file.set(stages, size, [j](int k, int l) { return tableSample(j, k, l); });
  }
  return file;
}

// Each test starts with a valid drone and a full table, and swaps in the one file it wants to be
// wrong. The store is global to the library, so checks that something was left untouched depend on
// SetUp clearing it.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start every test from a store that no earlier test shaped.
    std::memset(wtb, 0, sizeof wtb);
    std::memset(tblsize, 0, sizeof tblsize);
    numtb = 0;
    srlen = 0;
    // 0xEE marks bytes the loader has not written; the default drone is all 0x11, so the two
    // cannot be confused. Its 2000 bytes make 1000 samples.
    droneBuf.assign(GAMASYNTH_DRONE_MAX_BYTES, 0xEE);
    dronePath = dir.WriteFile("drone.wav", droneFile(std::vector<uint8_t>(2000, 0x11)));
    tablePath = dir.WriteFile("table.tbn", tableFile(6, kFull, 80).bytes());
  }

  int32_t load(const std::string& table, const std::string& drone, int32_t instrument = 1,
               int32_t debug = 0) {
    return rdtbsrbn16(table.c_str(), drone.c_str(), droneBuf.data(), instrument, debug);
  }

  TempFolder dir;
  std::vector<uint8_t> droneBuf;
  std::string dronePath;
  std::string tablePath;
  // Collects boxes over the whole test, so tests with several cases compare the count before and
  // after a load.
  BoxRecorder boxes;
};

TEST_F(LoaderTest, LoadsEveryTableAndTheDroneBytes) {
  std::vector<uint8_t> data(3000);
  // The bytes vary with position, so a copy shifted by the header or by one byte would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const std::string drone = dir.WriteFile("d.wav", droneFile(data));
  ASSERT_EQ(load(tablePath, drone), 0);
  EXPECT_EQ(numtb, 6);
  EXPECT_EQ(srlen, 1500);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), droneBuf.begin()));
  EXPECT_EQ(droneBuf[3000], 0xEE) << "nothing beyond the data part is written";
  for (int j = 0; j < kFull; ++j) {
    EXPECT_EQ(tblsize[j], 80);
    for (int k = 0; k < 6; ++k) {
      for (int l = 0; l < 80; ++l) ASSERT_EQ(wtb[j][k][l], tableSample(j, k, l));
    }
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

// srlen changes its unit on the way: it holds bytes while the length is checked and samples once
// the drone is accepted. So 999 bytes leave 999, while 1001 bytes leave 1001 / 2 = 500.
TEST_F(LoaderTest, DroneDataLengthLimits) {
  struct Case {
    size_t dataBytes;
    int32_t code;
    int32_t srlenAfter;
    bool box;
  };
  const Case cases[] = {
      {999, GAMASYNTH_ERR_DRONE_SHORT, 999, true},           // 1043-byte file
      {1000, 0, 500, false},                                 // 1044-byte file
      {1001, 0, 500, false},                                 // odd: copied, last byte not counted
      {GAMASYNTH_DRONE_MAX_BYTES, 0, kDroneSamples, false},  // exactly the program's buffer
      {90001, GAMASYNTH_ERR_DRONE_LONG, 90001, true},        // longer: refused, nothing copied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataBytes);
    droneBuf.assign(GAMASYNTH_DRONE_MAX_BYTES, 0xEE);
    std::vector<uint8_t> data(c.dataBytes);
    // The values stay below 199, so no data byte equals the 0xEE filler (238) and a stray write
    // would be seen.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 199);
    const std::string drone = dir.WriteFile("d.wav", droneFile(data));
    std::vector<Box> before = boxes.boxes();
    EXPECT_EQ(load(tablePath, drone), c.code);
    EXPECT_EQ(srlen, c.srlenAfter);
    // A refused drone must leave the whole buffer as it was, so the check then expects filler from
    // byte 0 on.
    const size_t copied = c.code == 0 ? c.dataBytes : 0;
    for (size_t i = 0; i < droneBuf.size(); ++i) {
      ASSERT_EQ(droneBuf[i], i < copied ? data[i] : 0xEE) << "byte " << i;
    }
    const size_t shown = boxes.boxes().size() - before.size();
    if (c.box) {
      ASSERT_EQ(shown, 1u);
      EXPECT_EQ(boxes.boxes().back(), (Box{"SrFile Err,", " "}));
    } else {
      EXPECT_EQ(shown, 0u);
    }
  }
}

TEST_F(LoaderTest, DroneShorterThanItsHeaderIsRefused) {
  const std::string drone = dir.WriteFile("tiny.wav", std::vector<uint8_t>(10, 1));
  EXPECT_EQ(load(tablePath, drone), GAMASYNTH_ERR_DRONE_SHORT);
  // The header is subtracted before the check, so srlen is negative here: 10 - 44 = -34. The
  // length must therefore be compared as a signed number.
  EXPECT_EQ(srlen, 10 - GAMASYNTH_DRONE_HEADER_BYTES);
  EXPECT_EQ(tblsize[0], 0) << "tables untouched";
}

// Shows the order of the opens: the table's error wins when both files are missing. Neither
// failure changes srlen, numtb or the buffer, even when the table itself could be opened.
TEST_F(LoaderTest, MissingFiles) {
  const std::string missing = dir.File("none");
  EXPECT_EQ(load(missing, missing), GAMASYNTH_ERR_TABLE_OPEN) << "the table file is tried first";
  EXPECT_EQ(load(missing, dronePath), GAMASYNTH_ERR_TABLE_OPEN);
  EXPECT_EQ(load(tablePath, missing), GAMASYNTH_ERR_DRONE_OPEN);
  // A folder cannot be read as a file.
  EXPECT_EQ(load(tablePath, dir.Path().string()), GAMASYNTH_ERR_DRONE_OPEN);
  EXPECT_EQ(load(dir.Path().string(), dronePath), GAMASYNTH_ERR_TABLE_OPEN);
  EXPECT_EQ(srlen, 0);
  EXPECT_EQ(numtb, 0);
  EXPECT_EQ(droneBuf[0], 0xEE);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Files in place of the table or the drone that would block the open or
// read without end: a FIFO or a device is a file that cannot be opened, and
// a huge sparse file is refused by its length or its first field at once.
TEST_F(LoaderTest, OddFilesAreRefusedAtOnce) {
  using nadavex::testing::LinkToDevZero;
  using nadavex::testing::MakeFifo;
  using nadavex::testing::SparseFile;
  // 100 MiB, far above the drone limit. Read as a table, the file's first two bytes are zeros,
  // which make a stage count of 0.
  constexpr int64_t kHuge = int64_t{100} << 20;
  struct Case {
    const char* name;
    std::string table;
    std::string drone;
    int32_t code;
  };
  const Case cases[] = {
      {"table FIFO", MakeFifo(dir.File("fifo.tbn")), dronePath, GAMASYNTH_ERR_TABLE_OPEN},
      {"drone FIFO", tablePath, MakeFifo(dir.File("fifo.wav")), GAMASYNTH_ERR_DRONE_OPEN},
      {"table /dev/zero", LinkToDevZero(dir.File("zero.tbn")), dronePath, GAMASYNTH_ERR_TABLE_OPEN},
      {"drone /dev/zero", tablePath, LinkToDevZero(dir.File("zero.wav")), GAMASYNTH_ERR_DRONE_OPEN},
      {"huge table", SparseFile(dir.File("huge.tbn"), kHuge), dronePath, GAMASYNTH_ERR_STAGES_LOW},
      {"huge drone", tablePath, SparseFile(dir.File("huge.wav"), kHuge), GAMASYNTH_ERR_DRONE_LONG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The load runs in a forked child, so its changes to the store and its boxes do not come back;
    // the result code returns as text. A hang or a crash gives a text such as "<timed out>", which
    // matches no code.
    EXPECT_EQ(nadavex::testing::RunBounded([&] { return std::to_string(load(c.table, c.drone)); }),
              std::to_string(c.code));
  }
}

// Counts from 2 to 6 are accepted. The count is a 16-bit word with its low byte first: the bytes
// 0x00, 0x01 mean 256, so a loader that looked at the low byte alone would report too few stages
// instead of too many.
TEST_F(LoaderTest, StageCountCheck) {
  struct Case {
    uint8_t lo, hi;
    int32_t code;
  };
  const Case cases[] = {
      {0x00, 0x00, GAMASYNTH_ERR_STAGES_LOW},  {0x01, 0x00, GAMASYNTH_ERR_STAGES_LOW},
      {0x0C, 0x00, GAMASYNTH_ERR_STAGES_HIGH}, {0x00, 0x01, GAMASYNTH_ERR_STAGES_HIGH},
      {0x07, 0x00, GAMASYNTH_ERR_STAGES_HIGH}, {0x0B, 0x00, GAMASYNTH_ERR_STAGES_HIGH},
      {0xFF, 0xFF, GAMASYNTH_ERR_STAGES_HIGH},
  };
  for (const Case& c : cases) {
    const int count = c.lo + 256 * c.hi;
    SCOPED_TRACE(count);
    std::vector<uint8_t> bytes = {c.lo, c.hi};
    // Sets that would fit a store of `count` stages follow, but none is read.
    const auto sets = tableFile(6, kFull, 80).bytes();
    // Skips the two count bytes of the generated file, since `bytes` already begins with the count
    // under test.
    bytes.insert(bytes.end(), sets.begin() + 2, sets.end());
    const std::string table = dir.WriteFile("t.tbn", bytes);
    const size_t before = boxes.boxes().size();
    droneBuf.assign(GAMASYNTH_DRONE_MAX_BYTES, 0xEE);
    EXPECT_EQ(load(table, dronePath), c.code);
    // The count is stored before it is checked, and the drone is copied before that; a refusal at
    // this point leaves both in place but no set loaded.
    EXPECT_EQ(numtb, count) << "the refused count is kept";
    EXPECT_EQ(srlen, 1000) << "the drone is already in samples";
    EXPECT_EQ(droneBuf[0], 0x11);
    EXPECT_EQ(tblsize[0], 0);
    ASSERT_EQ(boxes.boxes().size(), before + 1);
    EXPECT_EQ(boxes.boxes().back(), (Box{"numtb " + std::to_string(count), ""}));
  }
  // Both ends of the accepted range.
  for (int stages : {2, 6}) {
    const std::string table = dir.WriteFile("t.tbn", tableFile(stages, kFull, 80).bytes());
    EXPECT_EQ(load(table, dronePath), 0) << stages;
    EXPECT_EQ(numtb, stages);
  }
}

// Sets are loaded one after another, so the three good ones stay. The fourth size, 81, is stored
// before it is refused, but none of its samples are read.
TEST_F(LoaderTest, TableSizeAbove80IsRefusedWithEarlierSetsInPlace) {
  TableFile file = tableFile(6, 3, 80);
  file.word(81);
  const std::string table = dir.WriteFile("t.tbn", file.bytes());
  EXPECT_EQ(load(table, dronePath), GAMASYNTH_ERR_TABLE_SIZE);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(srlen, 1000);
  EXPECT_EQ(droneBuf[1999], 0x11);
  EXPECT_EQ(tblsize[2], 80);
  EXPECT_EQ(wtb[2][5][79], tableSample(2, 5, 79));
  EXPECT_EQ(tblsize[3], 81);
  EXPECT_EQ(wtb[3][0][0], 0);
}

TEST_F(LoaderTest, SampleBytesAreSignedLowByteFirst) {
  TableFile file(2);
  // One set of two stages with three samples each, 12 bytes in all. The pair 0xCC, 0xED is 0xEDCC,
  // which is -4660 as a signed value. Instrument 2 is used because the file holds a single set.
  file.word(3).raw({0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x00, 0x34, 0x12, 0xCC, 0xED});
  const std::string table = dir.WriteFile("t.tbn", file.bytes());
  ASSERT_EQ(load(table, dronePath, 2), 0);
  EXPECT_EQ(wtb[0][0][0], -32768);
  EXPECT_EQ(wtb[0][0][1], 32767);
  EXPECT_EQ(wtb[0][0][2], -1);
  EXPECT_EQ(wtb[0][1][0], 1);
  EXPECT_EQ(wtb[0][1][1], 0x1234);
  EXPECT_EQ(wtb[0][1][2], static_cast<int16_t>(0xEDCC));
}

TEST_F(LoaderTest, InstrumentChoosesHowManySetsAreRead) {
  for (int instrument = 0; instrument <= 4; ++instrument) {
    SCOPED_TRACE(instrument);
    // Cleared for each instrument; otherwise the sets of the previous load would hide that
    // instrument 2 reads only one.
    std::memset(wtb, 0, sizeof wtb);
    std::memset(tblsize, 0, sizeof tblsize);
    // Eleven sets in the file; instrument 2's files hold one, so it reads one.
    ASSERT_EQ(load(tablePath, dronePath, instrument), 0);
    const int expected = instrument == 2 ? 1 : 11;
    for (int j = 0; j < kFull; ++j) {
      EXPECT_EQ(tblsize[j], j < expected ? 80 : 0) << j;
      EXPECT_EQ(wtb[j][3][7], j < expected ? tableSample(j, 3, 7) : 0) << j;
    }
  }
  // A one-set file serves instrument 2 but ends too early for the others.
  const std::string oneSet = dir.WriteFile("one.tbn", tableFile(6, 1, 80).bytes());
  // The stages, sizes and samples are valid for both calls; the number of sets expected makes the
  // difference.
  EXPECT_EQ(load(oneSet, dronePath, 2), 0);
  EXPECT_EQ(load(oneSet, dronePath, 1), GAMASYNTH_ERR_TABLE_TRUNCATED);
}

TEST_F(LoaderTest, LoadClearsNothingTheFileDoesNotCover) {
  // The store is filled with 77, a marker that the checks below look for wherever the smaller file
  // has no data.
  fillStore(6, 80, [](int, int, int) { return 77; });
  // One entry past the eleven sets, to show that the load does not write there.
  tblsize[11] = 80;
  // Two stages of 10 samples in each of the eleven sets.
  const std::string table = dir.WriteFile("small.tbn", tableFile(2, kFull, 10).bytes());
  ASSERT_EQ(load(table, dronePath), 0);
  EXPECT_EQ(numtb, 2);
  EXPECT_EQ(tblsize[4], 10);
  EXPECT_EQ(wtb[4][1][9], tableSample(4, 1, 9));
  EXPECT_EQ(wtb[4][1][10], 77) << "samples from the table size on";
  EXPECT_EQ(wtb[4][2][0], 77) << "stages from numtb on";
  EXPECT_EQ(tblsize[11], 80) << "the twelfth entry is never a set";
}

// A set reaches the store only once it is complete: a file cut inside a set leaves that set's old
// size and samples, while the sets before it are new.
TEST_F(LoaderTest, FileEndingBeforeItsLastSet) {
  const auto full = tableFile(6, kFull, 80).bytes();
  // The size word and six stages of 80 two-byte samples: 2 + 960 = 962 bytes. The case 2 + 3 * 962
  // + 1 = 2889 therefore ends in the middle of the fourth set's size word.
  const size_t setBytes = 2 + 2 * 6 * 80;
  struct Case {
    size_t length;
    int setsLoaded;
  };
  // Ends inside the header, inside a size field, inside a table, on a set's
  // boundary, one byte short of the end.
  const Case cases[] = {{0, 0},
                        {1, 0},
                        {2, 0},
                        {3, 0},
                        {2 + 3 * setBytes + 1, 3},
                        {2 + 3 * setBytes + 500, 3},
                        {2 + 10 * setBytes, 10},
                        {full.size() - 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Old contents that differ from the file in stage count, size and samples. The checks read
    // stage 5, sample 79, so the -9 has to be there even though the old store claims 4 stages of
    // 33.
    fillStore(4, 33, [](int, int, int) { return -9; });
    const std::string table =
        dir.WriteFile("cut.tbn", std::vector<uint8_t>(full.begin(), full.begin() + c.length));
    EXPECT_EQ(load(table, dronePath), GAMASYNTH_ERR_TABLE_TRUNCATED);
    // The count is replaced as soon as its two bytes are there; with 0 or 1 byte the old 4 stays.
    EXPECT_EQ(numtb, c.length >= 2 ? 6 : 4);
    for (int j = 0; j < kFull; ++j) {
      const bool loaded = j < c.setsLoaded;
      EXPECT_EQ(tblsize[j], loaded ? 80 : 33) << j;
      EXPECT_EQ(wtb[j][5][79], loaded ? tableSample(j, 5, 79) : -9) << j;
      EXPECT_EQ(wtb[j][0][0], loaded ? tableSample(j, 0, 0) : -9) << "a cut set stays whole";
    }
  }
}

TEST_F(LoaderTest, FailedLoadThenSuccessfulLoad) {
  // Six stages of 80 samples are announced but a single sample follows.
  const std::string bad = dir.WriteFile("bad.tbn", TableFile(6).word(80).word(1).bytes());
  EXPECT_EQ(load(bad, dronePath), GAMASYNTH_ERR_TABLE_TRUNCATED);
  // Two good sets of three stages, then a third whose size of 200 is too large. This leaves a
  // partly loaded store, which the good load below has to replace completely.
  const std::string oversize = dir.WriteFile("over.tbn", tableFile(3, 2, 80).word(200).bytes());
  EXPECT_EQ(load(oversize, dronePath), GAMASYNTH_ERR_TABLE_SIZE);
  std::vector<uint8_t> data(1500, 0x42);
  const std::string drone = dir.WriteFile("good.wav", droneFile(data));
  ASSERT_EQ(load(tablePath, drone), 0);
  EXPECT_EQ(numtb, 6);
  EXPECT_EQ(srlen, 750);
  EXPECT_EQ(droneBuf[1499], 0x42);
  for (int j = 0; j < kFull; ++j) {
    EXPECT_EQ(tblsize[j], 80);
    for (int k = 0; k < 6; ++k) {
      for (int l = 0; l < 80; ++l) ASSERT_EQ(wtb[j][k][l], tableSample(j, k, l));
    }
  }
}

// Headers of all zeros and all ones load alike, so a drone is not refused for what its header
// says; the data length comes from the file's size.
TEST_F(LoaderTest, DroneHeaderIsSkippedUnread) {
  std::vector<uint8_t> data(1200);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(255 - i % 256);
  for (uint8_t fill : {0x00, 0xFF}) {
    const std::string drone = dir.WriteFile("h.wav", droneFile(data, fill));
    ASSERT_EQ(load(tablePath, drone), 0);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), droneBuf.begin()));
  }
}

// Instruments run from 0 to 4. A null path gets the same code as a file that cannot be opened,
// while a null buffer is an argument error.
TEST_F(LoaderTest, ArgumentsOutsideTheirRangesAreRefused) {
  EXPECT_EQ(load(tablePath, dronePath, -1), GAMASYNTH_ERR_ARGUMENT);
  EXPECT_EQ(load(tablePath, dronePath, 5), GAMASYNTH_ERR_ARGUMENT);
  EXPECT_EQ(rdtbsrbn16(nullptr, dronePath.c_str(), droneBuf.data(), 1, 0),
            GAMASYNTH_ERR_TABLE_OPEN);
  EXPECT_EQ(rdtbsrbn16(tablePath.c_str(), nullptr, droneBuf.data(), 1, 0),
            GAMASYNTH_ERR_DRONE_OPEN);
  EXPECT_EQ(rdtbsrbn16(tablePath.c_str(), dronePath.c_str(), nullptr, 1, 0),
            GAMASYNTH_ERR_ARGUMENT);
  // freqdim is writable by any C caller: a set count beyond the store is refused.
  const int32_t saved = freqdim[1];
  freqdim[1] = 12;
  EXPECT_EQ(load(tablePath, dronePath, 1), GAMASYNTH_ERR_ARGUMENT);
  freqdim[1] = saved;
  // None of these refusals got as far as storing a stage count or a drone length.
  EXPECT_EQ(numtb, 0);
  EXPECT_EQ(srlen, 0);
}

TEST_F(LoaderTest, ReloadingLeavesTheDronePositionToTheRenderer) {
  // Drone sample k is 2 (k mod 16384); a rest at weight 20 shows it as
  // 4 (k mod 16384) / 3, from which the position is read back.
  auto droneOf = [&](int samples) {
    std::vector<int16_t> values(static_cast<size_t>(samples));
    // The modulo keeps the doubled value within 16 bits: the largest is 2 * 16383 = 32766.
    for (int k = 0; k < samples; ++k) values[k] = static_cast<int16_t>(2 * (k % 16384));
    return dir.WriteFile("pos.wav", droneFile(sampleBytes(values)));
  };
  auto firstPosition = [&](const std::vector<int32_t>& script) {
    std::vector<int16_t> out(50001);
    const int32_t n = dwrbin32(script.data(), out.data(), kBudget,
                               reinterpret_cast<const int16_t*>(droneBuf.data()), kRate, 1, 20, 0);
    EXPECT_GT(n, 0);
    // Undoes the rounding of 4k / 3. Three times the rounded-down value is 4k, 4k - 1 or 4k - 2,
    // so adding 3 and dividing by 4 gives k again: k = 2 is stored as 2, and (6 + 3) / 4 = 2.
    return (3 * out[0] + 3) / 4;
  };
  const std::vector<int32_t> played = {
      GAMASYNTH_REST, 15,  GAMASYNTH_NOTE(1),    2,
      1648,           150, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
  // 40000 samples outlast the script, so the drone does not wrap round and the position afterwards
  // equals the number of samples played.
  ASSERT_EQ(load(tablePath, droneOf(40000)), 0);
  resetDroneCursor();
  EXPECT_EQ(firstPosition(played), 0);
  ASSERT_EQ(load(tablePath, droneOf(20000)), 0);
  // At 11025 samples a second the rest is 1653 samples and the note 16537, each rounded down,
  // together 18190. That is still inside the new drone of 20000, so playing goes on from there,
  // and the modulo turns it into 1806.
  EXPECT_EQ(firstPosition({GAMASYNTH_REST, 1, GAMASYNTH_PHRASE_END}), 18190 % 16384)
      << "the load kept the position";
  // The position is now past 18190, which a drone of 10000 samples does not have.
  ASSERT_EQ(load(tablePath, droneOf(10000)), 0);
  EXPECT_EQ(firstPosition({GAMASYNTH_REST, 1, GAMASYNTH_PHRASE_END}), 0)
      << "beyond the shorter drone: from its start";
}

// The entry points give 1 whatever the arguments, so arbitrary ones are passed. The freqdim values
// are the set counts that the loader looks up by instrument: one for instrument 2, eleven for 0
// and 4.
TEST(LibraryEntry, LibMainAndWepReportSuccess) {
  EXPECT_EQ(LibMain(0, -5, 7, 123456), 1);
  EXPECT_EQ(WEP(-1), 1);
  EXPECT_EQ(freqdim[0], 11);
  EXPECT_EQ(freqdim[2], 1);
  EXPECT_EQ(freqdim[4], 11);
}

}  // namespace
}  // namespace nadavex
