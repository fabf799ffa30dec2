// The file-presence test of the play driver and start-up: the length of a
// regular file, and at once -1 for files that would block an open or read
// without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bounded_call.h"
#include "odd_files.h"
#include "playback/posix/safe_file_len.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::RunBounded;

TEST(SafeFileLenTest, GivesTheLengthOrMinusOne) {
  testing::TempFolder folder;
  EXPECT_EQ(SafeFileLen(folder.WriteFile("five", 5)), 5);
  EXPECT_EQ(SafeFileLen(folder.WriteFile("empty", 0)), 0);
  EXPECT_EQ(SafeFileLen(folder.File("missing")), -1);
  EXPECT_EQ(SafeFileLen(folder.Path().string()), -1) << "a folder is not a file";
  EXPECT_EQ(SafeFileLen(""), -1);
  EXPECT_EQ(SafeFileLen(std::string("a\0b", 3)), -1);
}

TEST(SafeFileLenOddFilesTest, FifoAndDeviceCountAsMissingAtOnce) {
  testing::TempFolder folder;
  const std::string fifo = testing::MakeFifo(folder.File("sr3e.wav"));
  const std::string zero = testing::LinkToDevZero(folder.File("vnm16a.tbn"));
  EXPECT_EQ(RunBounded([&] { return std::to_string(SafeFileLen(fifo)); }), "-1");
  EXPECT_EQ(RunBounded([&] { return std::to_string(SafeFileLen(zero)); }), "-1");
}

TEST(SafeFileLenOddFilesTest, LengthOfATruncatedOrSparseFileIsItsSize) {
  testing::TempFolder folder;
  const std::string whole = folder.WriteFile("whole", 3000);
  EXPECT_EQ(SafeFileLen(testing::TruncatedCopy(whole, folder.File("cut"), 1234)), 1234);
  EXPECT_EQ(SafeFileLen(testing::SparseFile(folder.File("big"), int64_t{100} << 20)), 100 << 20);
  EXPECT_EQ(SafeFileLen(testing::SparseFile(folder.File("huge"), int64_t{3} << 30)), -1)
      << "longer than 32 bits count";
}

}  // namespace
}  // namespace nadavex
