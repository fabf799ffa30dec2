// nadavex-render and the files around it: every kind of thing -o can name,
// its own files, damaged inputs in its folder, and the signals that stop it.
// Device nodes are made in scratch folders, never taken from /dev.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::ChildProcess;
using testing::CommandOptions;
using testing::CommandResult;
using testing::ListFolder;
using testing::RunCommand;
using testing::TempFolder;

const std::string kRenderer = NADAVEX_TEST_RENDERER;
const std::string kBinDir = NADAVEX_TEST_BIN_DIR;
// A short note, so each case renders quickly.
const std::vector<std::string> kNote = {"--note", "pa", "--duration", "20"};
// Far longer than these renders need, so reaching it means that the renderer hangs.
constexpr auto kTimeLimit = std::chrono::seconds(60);

// A file that cannot be opened gives an empty vector and no failure, so a missing output shows up
// as a difference from the expected bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The note rendered to a new file, which the other tests check against the
// library: every other kind of output must carry the same bytes.
const std::vector<uint8_t>& PlainRender() {
  // Rendered on the first call and kept for the rest of the process, so the cases share one
  // reference. If that render fails, the failure is recorded in whichever test asked first.
  static const std::vector<uint8_t> bytes = [] {
    TempFolder dir;
    std::vector<std::string> args = {kRenderer};
    args.insert(args.end(), kNote.begin(), kNote.end());
    args.insert(args.end(), {"-o", dir.File("plain.wav")});
    const CommandResult r = RunCommand(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadBytes(dir.File("plain.wav"));
  }();
  return bytes;
}

std::vector<std::string> NoteTo(const std::string& output) {
  std::vector<std::string> args = {kRenderer};
  args.insert(args.end(), kNote.begin(), kNote.end());
  args.insert(args.end(), {"-o", output});
  return args;
}

// Makes a device node like the system's; false when this user may not.
bool MakeDevice(const std::string& path, unsigned major, unsigned minor) {
  // Making a device node takes a privilege that ordinary users lack, so callers skip their test on
  // false and can read the reason from errno. The numbers are Linux's: major 1 with minor 3 is the
  // null device, 5 the zero device and 7 the full one.
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// Reads what a FIFO or a socket is sent, on a thread, until the writer
// closes it or the time limit passes.
class Receiver {
 public:
  static std::unique_ptr<Receiver> ForFifo(const std::string& path) {
    // Open before the writer: its blocking open then succeeds at once,
    // and poll waits for data instead of seeing an end straight away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    return std::unique_ptr<Receiver>(new Receiver(fd, false));
  }

  static std::unique_ptr<Receiver> ForSocket(const std::string& path) {
    // Bound and listening before the renderer starts, so its connection is queued even if the
    // thread has not yet come round to accepting it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts out zeroed and the last byte is not copied over, so the path stays
    // terminated. A path longer than the field would be cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(fd, 1), 0);
    return std::unique_ptr<Receiver>(new Receiver(fd, true));
  }

  ~Receiver() {
    // A test that stops early does not call Take, and destroying a std::thread that can still be
    // joined ends the process. The descriptor is closed after the join because the thread reads
    // from it.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  std::vector<uint8_t> Take() {
    // Joining first means the thread has finished with received_, so no lock is needed. It also
    // means Take works only once, as a second join would throw.
    thread_.join();
    return received_;
  }

 private:
  Receiver(int fd, bool listening) : fd_(fd) {
    // Started in the body, when all members are initialized, since Run uses the deadline and the
    // vector from the new thread.
    thread_ = std::thread([this, listening] { Run(listening); });
  }

  // False once the time limit has passed.
  bool WaitFor(int fd) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    // This has to come before the poll, because a negative timeout would make poll wait without
    // limit. The time left is worked out anew for each wait, so many small writes cannot stretch
    // the total.
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
  }

  void Run(bool listening) {
    // A FIFO is read through the descriptor itself. A socket's descriptor only listens, so the
    // bytes come from the connection accepted below.
    int from = fd_;
    if (listening) {
      if (!WaitFor(fd_)) return;
      from = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (from < 0) return;
    }
    uint8_t buffer[65536];
    while (WaitFor(from)) {
      const ssize_t n = ::read(from, buffer, sizeof buffer);
      // Zero bytes mean that the writer has closed its end. A negative result, such as nothing to
      // read yet on a non-blocking descriptor, goes back to waiting until the time limit.
      if (n == 0) break;
      if (n > 0) received_.insert(received_.end(), buffer, buffer + n);
    }
    // Only an accepted connection is closed here, as fd_ itself belongs to the destructor.
    if (from != fd_) ::close(from);
  }

  int fd_;
  const std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + kTimeLimit;
  std::vector<uint8_t> received_;
  std::thread thread_;
};

enum class Node { kNothing, kFile, kLinkToFile, kNullDevice, kFullDevice, kFifo, kSocket };

struct OutputCase {
  const char* name;
  Node node;
  int exitCode;
  const char* error;  // after "nadavex-render: cannot write PATH: "
};

// gtest finds this overload and uses it to show a failing case by its name instead of as raw
// bytes.
void PrintTo(const OutputCase& k, std::ostream* out) {
  *out << k.name;
}

class RenderOutput : public ::testing::TestWithParam<OutputCase> {};

// What stands at the output name afterwards, and the bytes that reached it.
TEST_P(RenderOutput, EachKindOfOutputIsWrittenTheWayItNeeds) {
  const OutputCase& k = GetParam();
  TempFolder dir;
  const std::string out = dir.File("out");
  std::unique_ptr<Receiver> receiver;
  switch (k.node) {
    case Node::kNothing:
      break;
    case Node::kFile:
      std::ofstream(out) << "old";
      // A mode unlike the usual 0644, so a file that was replaced without carrying its mode over
      // would show.
      ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
      break;
    case Node::kLinkToFile:
      std::ofstream(dir.File("take.wav")) << "old";
      // The target is relative, so it has to be resolved from the link's folder and not from the
      // renderer's working directory.
      std::filesystem::create_symlink("take.wav", out);
      break;
    case Node::kNullDevice:
    case Node::kFullDevice:
      if (!MakeDevice(out, 1, k.node == Node::kNullDevice ? 3 : 7)) {
        GTEST_SKIP() << "cannot make device nodes: " << std::strerror(errno);
      }
      break;
    case Node::kFifo:
      ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
      // The reader must be open before the renderer starts, because opening a FIFO for writing
      // blocks until someone reads it.
      receiver = Receiver::ForFifo(out);
      break;
    case Node::kSocket:
      receiver = Receiver::ForSocket(out);
      break;
  }
  // The device cases compare this with the state afterwards. For a new file the call fails and
  // leaves the structure zeroed, which is not looked at later.
  struct stat before {};
  ::lstat(out.c_str(), &before);
  // The names expected after the run: the output alone for a new file, and otherwise just what the
  // setup left there.
  const std::string listing = k.node == Node::kNothing ? "out" : ListFolder(dir.Path());

  ChildProcess render(NoteTo(out));
  const CommandResult r = render.Wait(kTimeLimit);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
  if (k.exitCode != 0) {
    EXPECT_EQ(r.err, "nadavex-render: cannot write " + out + ": " + k.error + "\n");
  } else {
    EXPECT_EQ(r.err, "");
  }
  // Nothing beside it, no temporary file left over.
  EXPECT_EQ(ListFolder(dir.Path()), listing);

  struct stat after {};
  ASSERT_EQ(::lstat(out.c_str(), &after), 0);
  switch (k.node) {
    case Node::kNothing:
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(ReadBytes(out), PlainRender());
      break;
    case Node::kFile:
      EXPECT_TRUE(S_ISREG(after.st_mode));
      // The old permissions must outlive the new contents, whichever way the file was replaced.
      EXPECT_EQ(after.st_mode & 07777, 0640u);
      EXPECT_EQ(ReadBytes(out), PlainRender());
      break;
    case Node::kLinkToFile:
      // The link must still be a link, with the new bytes in the file it points to. Renaming a
      // finished file over the link would fail here.
      EXPECT_TRUE(S_ISLNK(after.st_mode));
      EXPECT_EQ(ReadBytes(dir.File("take.wav")), PlainRender());
      break;
    case Node::kNullDevice:
    case Node::kFullDevice:
      // The node must still be the same device. A renderer that put a regular file in its place
      // would succeed on a full device and fail this check.
      EXPECT_TRUE(S_ISCHR(after.st_mode));
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      break;
    case Node::kFifo:
      EXPECT_TRUE(S_ISFIFO(after.st_mode));
      // Take waits for the receiving thread, which ends once the renderer has closed its side.
      EXPECT_EQ(receiver->Take(), PlainRender());
      break;
    case Node::kSocket:
      EXPECT_TRUE(S_ISSOCK(after.st_mode));
      EXPECT_EQ(receiver->Take(), PlainRender());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RenderOutput,
                         ::testing::Values(OutputCase{"NewFile", Node::kNothing, 0, ""},
                                           OutputCase{"File", Node::kFile, 0, ""},
                                           OutputCase{"LinkToFile", Node::kLinkToFile, 0, ""},
                                           OutputCase{"NullDevice", Node::kNullDevice, 0, ""},
                                           OutputCase{"FullDevice", Node::kFullDevice, 1,
                                                      "No space left on device"},
                                           OutputCase{"Fifo", Node::kFifo, 0, ""},
                                           OutputCase{"Socket", Node::kSocket, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output, by "-" or by a link to it, as a pipe or a file.
TEST(RenderStandardOutput, CarriesTheWholeFileThroughAPipeOrIntoAFile) {
  TempFolder dir;
  // The link is resolved inside the process that opens it, so here it leads to the renderer's own
  // standard output and not to the test's.
  std::filesystem::create_symlink("/proc/self/fd/1", dir.File("stdout"));
  struct Case {
    const char* name;
    std::string output;
    bool throughPipe;
  };
  const Case cases[] = {
      {"- into a pipe", "-", true},
      {"a link to /proc/self/fd/1 into a pipe", dir.File("stdout"), true},
      {"- into a file", "-", false},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = NoteTo(k.output);
    if (k.throughPipe) {
      // With pipefail a failing renderer decides the pipeline's status; otherwise cat's success
      // would hide it. The last "bash" becomes $0, so "$@" holds just the renderer and its
      // arguments.
      args.insert(args.begin(), {"bash", "-c", "set -o pipefail; \"$@\" | cat", "bash"});
    }
    ChildProcess render(args);
    const CommandResult r = render.Wait(kTimeLimit);
    ASSERT_FALSE(r.timedOut) << k.name;
    EXPECT_EQ(r.exitCode, 0) << k.name << ": " << r.err;
    EXPECT_EQ(Bytes(r.out), PlainRender()) << k.name;
  }
  // Writing through the link must not replace it with a file, nor leave anything beside it.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("stdout")));
  EXPECT_EQ(ListFolder(dir.Path()), "stdout");

  if (!MakeDevice(dir.File("full"), 1, 7)) GTEST_SKIP() << "cannot make device nodes";
  std::vector<std::string> full = NoteTo("-");
  // The device's path arrives as $0 and the renderer's command as "$@". After exec the status and
  // the message come from the renderer and not from the shell.
  full.insert(full.begin(), {"bash", "-c", "exec \"$@\" > \"$0\"", dir.File("full")});
  const CommandResult r = RunCommand(full);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "nadavex-render: cannot write standard output: No space left on device\n");
}

// A copy of the program's folder, so a fault cannot reach the build's own.
class ProgramCopy {
 public:
  ProgramCopy() {
    // The veena tables and E's recording serve the default note. The flute tables are a file of
    // the program that such a note does not read, which the refusal tests rely on.
    for (const char* name :
         {"nadavex-render", "libgamasynth.so", "vnm16a.tbn", "flm16b.tbn", "sr3e.wav"}) {
      std::filesystem::copy_file(kBinDir + "/" + name, folder_.File(name));
    }
    // The copy must be executable, and writable too, so that a refusal to write it comes from the
    // renderer and not from the file's mode.
    std::filesystem::permissions(folder_.File("nadavex-render"), std::filesystem::perms::owner_all);
  }
  std::string File(const std::string& name) const { return folder_.File(name); }
  std::string Path() const { return folder_.Path().string(); }
  std::string Renderer() const { return File("nadavex-render"); }

  // Every file's bytes, to show that nothing was touched.
  std::map<std::string, std::vector<uint8_t>> Contents() const {
    // Keyed by file name, so comparing two of these maps shows added and removed files as well as
    // changed bytes.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
  }

 private:
  TempFolder folder_;
};

TEST(RenderOwnFiles, AreNeverWrittenWhateverNameReachesThem) {
  ProgramCopy program;
  TempFolder elsewhere;
  std::filesystem::create_symlink(program.File("vnm16a.tbn"), elsewhere.File("link.wav"));
  // A hard link has a path of its own that says nothing of the program's folder, so it can be
  // recognized only by the identity of the file and not by its name.
  std::filesystem::create_hard_link(program.File("sr3e.wav"), elsewhere.File("hard.wav"));
  const std::string reads = ", which the renderer reads";
  const std::string inFolder = "it is in the renderer's own folder " + program.Path();
  struct Case {
    std::string output;
    std::string reason;
    std::string appendTo;  // for "-": standard output appended to this file
  };
  // Files that this run would read are refused by name. Others in the same folder, such as the
  // flute tables or a name not yet in use, are refused for where they are. The links show that the
  // file behind the name decides, and "-" that standard output is looked at in the same way.
  const Case cases[] = {
      {program.File("sr3e.wav"), "it is " + program.File("sr3e.wav") + reads, ""},
      {program.File("libgamasynth.so"), "it is " + program.File("libgamasynth.so") + reads, ""},
      {program.File("nadavex-render"), "it is " + program.File("nadavex-render") + reads, ""},
      {program.File("flm16b.tbn"), inFolder, ""},
      {program.File("new.wav"), inFolder, ""},
      {elsewhere.File("link.wav"), "it is " + program.File("vnm16a.tbn") + reads, ""},
      {elsewhere.File("hard.wav"), "it is " + program.File("sr3e.wav") + reads, ""},
      {"-", "it is " + program.File("sr3e.wav") + reads, program.File("sr3e.wav")},
  };
  const auto files = program.Contents();
  for (const Case& k : cases) {
    std::vector<std::string> args = {program.Renderer(), "-o", k.output};
    if (!k.appendTo.empty()) {
      // Appending matters: with a plain ">" the shell itself would empty the recording before the
      // renderer could refuse it.
      args.insert(args.begin(), {"bash", "-c", "exec \"$@\" >> \"$0\"", k.appendTo});
    }
    const CommandResult r = RunCommand(args);
    const std::string shown = k.output == "-" ? "standard output" : k.output;
    EXPECT_EQ(r.exitCode, 2) << k.output;
    EXPECT_EQ(r.err, "nadavex-render: refusing to write " + shown + ": " + k.reason + "\n");
    // Compared after each case, so a damaged file is blamed on the output name that caused it.
    EXPECT_EQ(program.Contents(), files) << k.output;
  }
  EXPECT_EQ(ListFolder(elsewhere.Path()), "hard.wav link.wav");
  // The same copy renders anywhere else.
  const CommandResult r = RunCommand({program.Renderer(), "-o", elsewhere.File("ok.wav")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

struct DamageCase {
  const char* name;
  const char* file;  // in the program's folder
  // Changes the file at the path it is given. A return of false means this user cannot make that
  // kind of damage, and the case is skipped.
  std::function<bool(const std::string& path)> damage;
  const char* error;  // the whole message after the path, or empty for any one-line refusal
  // The drone alone: a note plays over silence when its drone is unusable.
  bool tambura = false;
};

bool MakeFifo(const std::string& path) {
  // The copied file has to go first, because mkfifo fails on a name that is taken. With no writer,
  // a plain blocking open for reading would then wait forever.
  std::filesystem::remove(path);
  return ::mkfifo(path.c_str(), 0644) == 0;
}

bool MakeZeroDevice(const std::string& path) {
  std::filesystem::remove(path);
  // Reads from this device succeed and do not come to an end, so a loader that read until the end
  // of the file would hang or run out of memory.
  return MakeDevice(path, 1, 5);
}

std::function<bool(const std::string&)> CutTo(std::size_t bytes) {
  // The size is captured by value, as the returned function runs long after CutTo has ended. A
  // failed resize throws and so fails the test.
  return [bytes](const std::string& path) {
    std::filesystem::resize_file(path, bytes);
    return true;
  };
}

// Cuts a shared object one byte short of the end of its last loadable
// segment, wherever its build put the sections that follow.
bool CutInItsLastSegment(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // ElfW picks the 32-bit or 64-bit layout of the machine the test is built for. The headers are
  // copied out with memcpy because the byte vector promises no alignment for them.
  ElfW(Ehdr) header{};
  if (bytes.size() < sizeof header) return false;
  std::memcpy(&header, bytes.data(), sizeof header);
  uint64_t end = 0;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    // The program headers stand one after another from e_phoff. One that would reach past the
    // file's end makes the function give up before reading it.
    const uint64_t at = header.e_phoff + i * sizeof segment;
    if (at + sizeof segment > bytes.size()) return false;
    std::memcpy(&segment, bytes.data() + at, sizeof segment);
    // A segment's bytes in the file end at p_offset + p_filesz. With segments ending at 4096 and
    // 9000 the maximum is 9000, and the file is cut to 8999 bytes.
    if (segment.p_type == PT_LOAD)
      end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
  }
  // With no loadable segment there is nothing to cut, and subtracting one from zero would wrap to
  // a huge size.
  if (end == 0) return false;
  std::filesystem::resize_file(path, end - 1);
  return true;
}

void PrintTo(const DamageCase& k, std::ostream* out) {
  *out << k.name;
}

class RenderDamagedFolder : public ::testing::TestWithParam<DamageCase> {};

// Each damaged file ends the render within the time limit, with a message,
// status 1 and no output, instead of a hang or a crash.
TEST_P(RenderDamagedFolder, IsReportedWithoutHangingOrCrashing) {
  const DamageCase& k = GetParam();
  ProgramCopy program;
  TempFolder out;
  // The damage is done to the copy before the renderer starts, so the renderer meets it while
  // opening and loading its files.
  if (!k.damage(program.File(k.file))) GTEST_SKIP() << "cannot make " << k.name;
  std::vector<std::string> command = {program.Renderer(), "-o", out.File("x.wav")};
  if (k.tambura) command.push_back("--tambura");
  ChildProcess render(command);
  const CommandResult r = render.Wait(kTimeLimit);
  ASSERT_FALSE(r.timedOut) << "the renderer hung";
  // Zero means that the renderer ended by itself. A crash, such as touching a mapped page past the
  // end of a cut library, would show its signal here.
  EXPECT_EQ(r.signal, 0) << strsignal(r.signal);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const std::vector<std::string> lines = testing::Lines(r.err);
  ASSERT_FALSE(lines.empty());
  // Only the last line must carry the program's prefix, as something else may have printed lines
  // before it. Where the case gives an exact reason, the whole output is compared below.
  EXPECT_TRUE(lines.back().starts_with("nadavex-render: ")) << r.err;
  if (*k.error != '\0') {
    const std::string file = program.File(k.file);
    // The opening words depend on which of the three files was damaged; any name other than the
    // library or the veena tables is taken to be the drone.
    const std::string what =
        std::string(k.file) == "libgamasynth.so" ? "Unable to load the synthesis library "
        : std::string(k.file) == "vnm16a.tbn"    ? "cannot open the wave tables "
                                                 : "cannot open the drone recording ";
    EXPECT_EQ(r.err, "nadavex-render: " + what + file + ": " + k.error + "\n");
  }
  EXPECT_EQ(ListFolder(out.Path()), "");
}

const char kNotRegular[] = "Not a regular file";
const char kCutShort[] = "truncated: a loadable segment lies past the end of the file";

// An empty reason marks cases where the wording is left open. The two drone cases with special
// files run the tambura, which cannot fall back on silence; a recording cut to 100 bytes is
// refused under a note as well. The library is cut both early, at 5000 bytes, and one byte short
// of its last segment, where a check of the headers alone would notice nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, RenderDamagedFolder,
    ::testing::Values(DamageCase{"TableFifo", "vnm16a.tbn", MakeFifo, kNotRegular},
                      DamageCase{"TableZeroDevice", "vnm16a.tbn", MakeZeroDevice, kNotRegular},
                      DamageCase{"TableTruncated", "vnm16a.tbn", CutTo(3000), ""},
                      DamageCase{"TableEmpty", "vnm16a.tbn", CutTo(0), ""},
                      DamageCase{"DroneFifo", "sr3e.wav", MakeFifo, kNotRegular, true},
                      DamageCase{"DroneZeroDevice", "sr3e.wav", MakeZeroDevice, kNotRegular, true},
                      DamageCase{"DroneTruncated", "sr3e.wav", CutTo(100), ""},
                      DamageCase{"LibraryFifo", "libgamasynth.so", MakeFifo, kNotRegular},
                      DamageCase{"LibraryEmpty", "libgamasynth.so", CutTo(0),
                                 "file too short for an ELF header"},
                      DamageCase{"LibraryCutShort", "libgamasynth.so", CutTo(5000), kCutShort},
                      DamageCase{"LibraryCutInItsLastSegment", "libgamasynth.so",
                                 CutInItsLastSegment, kCutShort}),
    [](const auto& info) { return std::string(info.param.name); });

class RenderStoppedBySignal : public ::testing::TestWithParam<int> {};

// Whatever signal ends a long render, its unfinished file goes with it and
// the signal still ends the process.
TEST_P(RenderStoppedBySignal, LeavesNoPartialFile) {
  const int signal = GetParam();
  TempFolder dir;
  CommandOptions options;
  // Some of these signals, SIGQUIT and SIGXCPU among them, dump core by default, and a core file
  // is of no use here.
  options.noCoreFile = true;
  // A day of sound is 86400 * 11025 * 2 bytes, about 1.9 GB, so the render is still under way when
  // the signal arrives.
  ChildProcess render({kRenderer, "--tambura", "--seconds", "86400", "-o", dir.File("day.wav")},
                      options);
  // Signal it once it has started writing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Any name in the folder counts, since the unfinished file need not carry the final one. The
  // deadline keeps a renderer that writes nothing from holding the test up forever.
  while (ListFolder(dir.Path()).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(ListFolder(dir.Path()), "") << "the renderer never started writing";
  render.Signal(signal);
  const CommandResult r = render.Wait(kTimeLimit);
  ASSERT_FALSE(r.timedOut);
  // The process must be seen to die of the signal itself, not to exit with a status, so that a
  // shell or a script which started it can tell that it was interrupted.
  EXPECT_EQ(r.signal, signal) << r.err;
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

// Started with a signal ignored, as nohup does, the renderer keeps ignoring it.
TEST(RenderSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  TempFolder dir;
  // An ignored signal stays ignored across exec, while a handler would not, so the trap in the
  // shell reaches the renderer. The second "sh" is $0 and keeps the renderer's path in "$@".
  ChildProcess render({"sh", "-c", "trap '' HUP; exec \"$@\"", "sh", kRenderer, "--tambura",
                       "--seconds", "86400", "-o", dir.File("day.wav")});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ListFolder(dir.Path()).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(ListFolder(dir.Path()), "") << "the renderer never started writing";
  render.Signal(SIGHUP);
  // Gives the signal time to take effect. If the renderer had acted on it, the file would be gone
  // by the next check.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(ListFolder(dir.Path()), "") << "SIGHUP stopped it";
  // The other signals must still work: SIGTERM ends the same render and takes its file along.
  render.Signal(SIGTERM);
  const CommandResult r = render.Wait(kTimeLimit);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

// These are signals whose default action ends a process and which a program can catch. SIGKILL
// cannot be caught, so no cleanup could follow it.
INSTANTIATE_TEST_SUITE_P(Signals, RenderStoppedBySignal,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM,
                                           SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGRTMIN,
                                           SIGRTMAX),
                         [](const auto& info) {
                           // The real-time signals are named by hand because sigabbrev_np has no
                           // abbreviation for them and gives null, from which no string can be
                           // built. SIGRTMIN and SIGRTMAX are values found at run time in glibc,
                           // so they are compared here and could not be case labels.
                           if (info.param == SIGRTMIN) return std::string("RTMIN");
                           if (info.param == SIGRTMAX) return std::string("RTMAX");
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace nadavex
