// nadavex-listen's writer: a write that fails, at once or on close, is an
// error, and leaves no truncated file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "sound/wav_file.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::CommandResult;
using testing::ListFolder;
using testing::RunCommand;
using testing::TempFolder;

const std::string kListen = NADAVEX_TEST_LISTEN;
const std::string kBinDir = NADAVEX_TEST_BIN_DIR;

// One table stage looped for `seconds`: 2 bytes a sample at 11025 Hz.
std::vector<std::string> Stage(const std::string& seconds, const std::string& out) {
  return {kListen, "--data", kBinDir, "table", "vnm16a.tbn", "0", "0", "161", seconds, out};
}

TEST(ListenWriter, WritesAWavFileAnyPlayerReads) {
  TempFolder dir;
  const CommandResult r = RunCommand(Stage("0.5", dir.File("stage.wav")));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto wav = sounds::ReadWav16Mono(dir.File("stage.wav"));
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->samples.size(), 5512u);
}

// 264 bytes, small enough to wait in a stream's buffer until the close: the
// failure is reported all the same.
TEST(ListenWriter, ASmallWriteToAFullDeviceFailsAndLeavesTheDevice) {
  TempFolder dir;
  const std::string full = dir.File("full");
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make device nodes: " << std::strerror(errno);
  }
  const CommandResult r = RunCommand(Stage("0.01", full));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "nadavex-listen: cannot write " + full + ": No space left on device\n");
  struct stat st {};
  ASSERT_EQ(::lstat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A disk that fills up halfway: a 16 kB file system, private to the test,
// for a 22 kB file. It goes with the mount namespace, so the shell lists what
// is left on it before leaving.
TEST(ListenWriter, AFullDiskLeavesNoTruncatedFile) {
  if (!testing::HaveProgram("unshare") ||
      RunCommand({"unshare", "-m", "mount", "-t", "tmpfs", "none", "/mnt"}).exitCode != 0) {
    GTEST_SKIP() << "cannot mount a file system in a private mount namespace";
  }
  TempFolder dir;
  std::vector<std::string> args = Stage("1", dir.File("small/stage.wav"));
  args.insert(args.begin(),
              {"unshare", "-m", "sh", "-c",
               "mkdir \"$0\" && mount -t tmpfs -o size=16k none \"$0\" || exit 99; \"$@\"; s=$?; "
               "ls -A \"$0\" >&2; exit $s",
               dir.File("small")});
  const CommandResult r = RunCommand(args);
  EXPECT_EQ(r.exitCode, 1);
  // The message, and an empty listing after it.
  EXPECT_EQ(r.err, "nadavex-listen: cannot write " + dir.File("small/stage.wav") +
                       ": No space left on device\n");
}

}  // namespace
}  // namespace nadavex
