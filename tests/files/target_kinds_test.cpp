// Every kind of thing a name the user gives can reach: what stands there
// afterwards, what it holds, and that nothing else is left in the folder.
// Each write runs in a child process with a time limit, so a write that
// blocks (a FIFO with no reader) fails the case instead of hanging the run.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "bounded_call.h"
#include "file_checks.h"
#include "temp_folder.h"

namespace nadavex::files {
namespace {

using nadavex::testing::ListFolder;
using nadavex::testing::RunBounded;
using nadavex::testing::TempFolder;
using testing::LinkStat;
using testing::ReadText;

const std::string kOld = "old take";
const std::string kNew = "RIFF... the new take";

enum class Stands {
  kNothing,
  kFile,          // mode 0640
  kSetIdFile,     // mode 06755
  kLinkChain,     // out -> link -> other/take.wav
  kDanglingLink,  // out -> made.wav, which does not exist
  kFifo,          // with no reader
  kLinkToFifo,
  kSocket,
  kLinkToFullDevice,  // out -> /dev/full
  kFolder,
  kMissingFolder,  // the name is missing/out
};

struct KindCase {
  const char* name;
  Stands setup;
  bool windows;       // the windows' rules, else the command-line tools'
  const char* error;  // after "cannot write NAME: "; empty when written
};

void PrintTo(const KindCase& k, std::ostream* out) {
  *out << k.name;
}

class UserFileTarget : public ::testing::TestWithParam<KindCase> {
 protected:
  UserFileTarget() : mask_(::umask(022)) {}
  ~UserFileTarget() override { ::umask(mask_); }

  // Makes what the case needs at the name; the name written to.
  std::string Prepare(Stands setup) {
    const std::string out = dir_.File("out");
    switch (setup) {
      case Stands::kNothing:
        break;
      case Stands::kFile:
      case Stands::kSetIdFile:
        std::ofstream(out) << kOld;
        ::chmod(out.c_str(), setup == Stands::kFile ? 0640 : 06755);
        break;
      case Stands::kLinkChain:
        std::filesystem::create_directory(dir_.File("other"));
        std::ofstream(dir_.File("other/take.wav")) << kOld;
        std::filesystem::create_symlink("other/take.wav", dir_.File("link"));
        std::filesystem::create_symlink(dir_.File("link"), out);
        break;
      case Stands::kDanglingLink:
        std::filesystem::create_symlink("made.wav", out);
        break;
      case Stands::kFifo:
        ::mkfifo(out.c_str(), 0600);
        break;
      case Stands::kLinkToFifo:
        ::mkfifo(dir_.File("fifo").c_str(), 0600);
        std::filesystem::create_symlink("fifo", out);
        break;
      case Stands::kSocket: {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, out.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        break;
      }
      case Stands::kLinkToFullDevice:
        std::filesystem::create_symlink("/dev/full", out);
        break;
      case Stands::kFolder:
        std::filesystem::create_directory(out);
        break;
      case Stands::kMissingFolder:
        return dir_.File("missing/out");
    }
    return out;
  }

  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
  }

  TempFolder dir_;
  int socket_ = -1;

 private:
  mode_t mask_;
};

// What stands at the name afterwards, and what it holds.
TEST_P(UserFileTarget, IsWrittenWholeOrRefusedAndNeverBlocks) {
  const KindCase& k = GetParam();
  const std::string out = Prepare(k.setup);
  const struct stat before = LinkStat(out);
  const std::string listing = ListFolder(dir_.Path());
  const UserFileRules rules = k.windows ? testing::WindowRules() : testing::CommandLineRules();

  const std::string outcome =
      RunBounded([&] { return testing::Outcome(out, kNew, rules); }, std::chrono::seconds(5));
  if (*k.error == '\0') {
    EXPECT_EQ(outcome, "written");
  } else {
    EXPECT_EQ(outcome, "cannot write " + out + ": " + k.error);
  }

  // Nothing beside it: no temporary file, here or where a link leads.
  std::string expected = listing;
  if (k.setup == Stands::kNothing) expected = "out";
  if (k.setup == Stands::kDanglingLink) expected = "made.wav out";
  EXPECT_EQ(ListFolder(dir_.Path()), expected);
  EXPECT_EQ(ListFolder("/dev").find(".nadavex-"), std::string::npos);

  const struct stat after = LinkStat(out);
  switch (k.setup) {
    case Stands::kNothing:
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(after.st_mode & 07777, 0644u);
      EXPECT_EQ(ReadText(out), kNew);
      break;
    case Stands::kFile:
    case Stands::kSetIdFile:
      EXPECT_TRUE(S_ISREG(after.st_mode));
      // Replaced by a new file (renamed over it), not rewritten in place.
      EXPECT_NE(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode & 07777, k.setup == Stands::kFile ? 0640u : 0755u);
      EXPECT_EQ(ReadText(out), kNew);
      break;
    case Stands::kLinkChain:
      EXPECT_TRUE(S_ISLNK(after.st_mode));
      EXPECT_TRUE(S_ISLNK(LinkStat(dir_.File("link")).st_mode));
      EXPECT_EQ(ReadText(dir_.File("other/take.wav")), kNew);
      EXPECT_EQ(ListFolder(dir_.File("other")), "take.wav");
      break;
    case Stands::kDanglingLink:
      EXPECT_TRUE(S_ISLNK(after.st_mode));
      EXPECT_EQ(ReadText(dir_.File("made.wav")), kNew);
      break;
    case Stands::kFifo:
    case Stands::kLinkToFifo:
      EXPECT_TRUE(S_ISFIFO(LinkStat(dir_.File(k.setup == Stands::kFifo ? "out" : "fifo")).st_mode));
      break;
    case Stands::kSocket:
      EXPECT_TRUE(S_ISSOCK(after.st_mode));
      break;
    case Stands::kLinkToFullDevice:
      EXPECT_TRUE(S_ISLNK(after.st_mode));
      EXPECT_TRUE(S_ISCHR(LinkStat("/dev/full").st_mode));
      break;
    case Stands::kFolder:
      EXPECT_TRUE(S_ISDIR(after.st_mode));
      EXPECT_EQ(ListFolder(out), "");
      break;
    case Stands::kMissingFolder:
      EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
      break;
  }
}

const char kNotRegularFifo[] = "it is a FIFO, not a regular file";

INSTANTIATE_TEST_SUITE_P(
    Kinds, UserFileTarget,
    ::testing::Values(
        KindCase{"NewFile", Stands::kNothing, true, ""},
        KindCase{"FileKeepsItsMode", Stands::kFile, true, ""},
        KindCase{"SetIdBitsAreDropped", Stands::kSetIdFile, true, ""},
        KindCase{"LinkChainIsFollowedAndKept", Stands::kLinkChain, true, ""},
        KindCase{"DanglingLinkMakesItsFile", Stands::kDanglingLink, true, ""},
        KindCase{"FifoWithNoReader", Stands::kFifo, true, kNotRegularFifo},
        KindCase{"LinkToFifo", Stands::kLinkToFifo, true, kNotRegularFifo},
        KindCase{"Socket", Stands::kSocket, true, "it is a socket, not a regular file"},
        KindCase{"FullDevice", Stands::kLinkToFullDevice, true,
                 "it is a character device, not a regular file"},
        KindCase{"Folder", Stands::kFolder, true, "Is a directory"},
        KindCase{"MissingFolder", Stands::kMissingFolder, true, "No such file or directory"},
        // The command-line tools write devices in place, as the shell does,
        // and report the device's failure.
        KindCase{"FullDeviceInPlace", Stands::kLinkToFullDevice, false, "No space left on device"},
        KindCase{"FileByTheTools", Stands::kFile, false, ""},
        KindCase{"LinkChainByTheTools", Stands::kLinkChain, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex::files
