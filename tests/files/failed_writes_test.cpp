// A write that cannot be done, or fails midway, leaves the old file as it
// was and no temporary file beside it. Failures are real: a folder or file
// this user may not write, a file-size limit, a small file system that
// fills up, a FIFO put in the file's place while it is written.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bounded_call.h"
#include "file_checks.h"
#include "temp_folder.h"

namespace nadavex::files {
namespace {

using nadavex::testing::ListFolder;
using nadavex::testing::RunBounded;
using nadavex::testing::TempFolder;
using testing::ReadText;

const std::string kOld = "the old take, which must survive";
// Larger than the limits and the small file system below.
const std::string kLarge(64 * 1024, 'x');

constexpr uid_t kNobody = 65534;

// In a child process: as an ordinary user (root passes every permission
// check), owning `folder` and what it holds.
std::string AsOrdinaryUser(const std::filesystem::path& folder,
                           const std::function<std::string()>& call) {
  return RunBounded([&] {
    if (::geteuid() == 0) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return std::string("<chown>");
      }
      if (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
          ::setuid(kNobody) != 0) {
        return std::string("<cannot become an ordinary user>");
      }
    }
    return call();
  });
}

TEST(FailedWrites, ReadOnlyFolderOrFileIsRefusedAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;  // 0: no file there yet
  };
  const Case cases[] = {
      {"read-only folder", 0555, 0644},
      {"read-only folder, new file", 0555, 0},
      {"read-only file", 0755, 0444},
  };
  for (const Case& k : cases) {
    TempFolder dir;
    const std::string file = dir.File("take.wav");
    if (k.fileMode != 0) {
      std::ofstream(file) << kOld;
      ::chmod(file.c_str(), k.fileMode);
    }
    const std::string listing = ListFolder(dir.Path());
    ::chmod(dir.Path().c_str(), k.folderMode);
    const std::string outcome = AsOrdinaryUser(
        dir.Path(), [&] { return testing::Outcome(file, kLarge, testing::WindowRules()); });
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(outcome, "cannot write " + file + ": Permission denied") << k.name;
    if (k.fileMode != 0) {
      EXPECT_EQ(ReadText(file), kOld) << k.name;
    }
    EXPECT_EQ(ListFolder(dir.Path()), listing) << k.name;
  }
}

// Root replacing another user's file (after one "sudo") leaves it theirs.
TEST(ReplacedFile, KeepsItsOwnerWhereThisUserMayGiveIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  TempFolder dir;
  const std::string file = dir.File("take.wav");
  std::ofstream(file) << kOld;
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(testing::Outcome(file, kLarge, testing::WindowRules()), "written");
  const struct stat st = testing::LinkStat(file);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(ReadText(file), kLarge);
}

// The write itself fails partway: the file-size limit, then a disk that
// fills up (a file system of 16 kB, private to the child).
TEST(FailedWrites, AWriteThatFailsMidwayKeepsTheOldFile) {
  {
    TempFolder dir;
    const std::string file = dir.File("take.wav");
    std::ofstream(file) << kOld;
    const std::string outcome = RunBounded([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 4096;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("<setrlimit>");
      return testing::Outcome(file, kLarge, testing::WindowRules());
    });
    EXPECT_EQ(outcome, "cannot write " + file + ": File too large");
    EXPECT_EQ(ReadText(file), kOld);
    EXPECT_EQ(ListFolder(dir.Path()), "take.wav");
  }

  TempFolder dir;
  const std::string small = dir.File("small");
  std::filesystem::create_directory(small);
  const std::string file = small + "/take.wav";
  // The file system goes with the child, so the child reports what it left.
  const std::string outcome = RunBounded([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
      return std::string("<no private file system>");
    }
    std::ofstream(file) << kOld;
    return testing::Outcome(file, kLarge, testing::WindowRules()) + " | " + ReadText(file) + " | " +
           ListFolder(small);
  });
  if (outcome == "<no private file system>") {
    GTEST_SKIP() << "cannot mount a file system in a private mount namespace";
  }
  EXPECT_EQ(outcome,
            "cannot write " + file + ": No space left on device | " + kOld + " | take.wav");
}

// A FIFO put in the file's place while it is written is not replaced by a
// regular file; the temporary file goes.
TEST(FailedWrites, AFifoThatTookTheFilesPlaceIsKept) {
  TempFolder dir;
  const std::string file = dir.File("take.wav");
  std::ofstream(file) << kOld;
  FileTarget target;
  std::string error;
  ASSERT_TRUE(ResolveTarget(file, &target, &error)) << error;
  WholeFileWriter writer;
  ASSERT_TRUE(writer.Open(target, WriteOptions{}, &error)) << error;
  ASSERT_TRUE(writer.Append(testing::BytesOf(kLarge), &error)) << error;
  EXPECT_EQ(std::filesystem::path(writer.TempPath()).parent_path(), dir.Path());
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(writer.Commit(&error));
  EXPECT_EQ(error, "cannot write " + file + ": a FIFO took its place while it was written");
  EXPECT_TRUE(S_ISFIFO(testing::LinkStat(file).st_mode));
  EXPECT_EQ(ListFolder(dir.Path()), "take.wav");
}

}  // namespace
}  // namespace nadavex::files
