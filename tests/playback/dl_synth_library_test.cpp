/*
 * Loads the synthesis library from a folder at run time and calls through it, with small stub
 * libraries copied into a temporary folder in its place. Bind returns an empty string on success,
 * or else a message with the path and the reason. A failed Bind leaves the object usable: the
 * library may be put in place afterwards and Bind called again. Files that can't be loaded are
 * expected to be turned away before the system loader sees them.
 */
#include "playback/dl/dl_synth_library.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bounded_call.h"
#include "odd_files.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;
using testing::RunBounded;
using testing::TempFolder;

// The stub gets the file name that DlSynthLibrary looks for, whatever it is called where it was
// built.
void CopyStub(const char* stub, const TempFolder& folder) {
  fs::copy_file(stub, folder.Path() / "libgamasynth.so", fs::copy_options::overwrite_existing);
}

// Global because the handler is a plain function pointer with nowhere to carry a test's own state.
// A test clears it before use.
std::string lastBox;
void RecordBox(const char* text, const char* title) {
  lastBox = std::string(title) + ": " + text;
}

TEST(DlSynthLibraryTest, MissingLibraryIsNamedWithTheReasonAndTriedAgain) {
  TempFolder folder;
  DlSynthLibrary library(folder.Path().string());
  const std::string path = (folder.Path() / "libgamasynth.so").string();
  EXPECT_EQ(library.LibraryPath(), path);

  std::string message = library.Bind();
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find("No such file"), std::string::npos) << message;

  CopyStub(NADAVEX_STUB_FULL, folder);
  // The same object succeeds now that the file exists, so the earlier failure was not remembered.
  EXPECT_EQ(library.Bind(), "");
  uint8_t drone[4] = {};
  int16_t out[4] = {};
  int32_t script[] = {139};
  EXPECT_EQ(library.rdtbsrbn16("t", "d", drone, 1, 0), 0);
  // This and the results below are values the stub produces. They show that the arguments reach
  // the library and that return codes, the negative -30 included, come back unaltered.
  EXPECT_EQ(drone[0], 0x5a);
  EXPECT_EQ(library.rdtbsrbn16("t", "d", drone, 3, 0), -30);
  EXPECT_EQ(library.dwrbin32(script, out, 4, nullptr, 11025, 1, 0, 0), 1234);
  EXPECT_EQ(out[0], 77);
}

TEST(DlSynthLibraryTest, MissingFunctionIsNamed) {
  TempFolder folder;
  CopyStub(NADAVEX_STUB_NO_RENDER, folder);
  DlSynthLibrary library(folder.Path().string());
  // One missing function fails the whole Bind, even though the file itself loads.
  std::string message = library.Bind();
  EXPECT_NE(message.find("dwrbin32"), std::string::npos) << message;
  EXPECT_NE(message.find(library.LibraryPath()), std::string::npos) << message;
  int16_t out[2] = {};
  // After a failed Bind a call returns a negative code instead of jumping through a null pointer.
  EXPECT_LT(library.dwrbin32(nullptr, out, 2, nullptr, 11025, 1, 0, 0), 0) << "not callable";
}

TEST(DlSynthLibraryTest, InstallsTheMessageHandlerWhenBound) {
  TempFolder folder;
  CopyStub(NADAVEX_STUB_FULL, folder);
  lastBox.clear();
  // The folder may end in a slash; the path checked below still has just one.
  DlSynthLibrary library(folder.Path().string() + "/", &RecordBox);
  EXPECT_EQ(library.LibraryPath(), (folder.Path() / "libgamasynth.so").string());
  ASSERT_EQ(library.Bind(), "");
  // The stub's text arrives through RecordBox during Bind, so the handler is already installed
  // when Bind returns.
  EXPECT_EQ(lastBox, "stub: bound");
}

// Files in place of the library that dlopen would block on or map past their
// end: each is refused with the load message, in bounded time, and the next
// Bind after the real library is in place succeeds.
struct BadLibraryCase {
  const char* name;
  void (*make)(const std::string& path);
  const char* reason;
};

class BadLibraryTest : public ::testing::TestWithParam<BadLibraryCase> {};

int64_t StubSize() {
  return static_cast<int64_t>(fs::file_size(NADAVEX_STUB_FULL));
}

TEST_P(BadLibraryTest, IsRefusedBeforeDlopenWithTheLoadMessage) {
  TempFolder folder;
  DlSynthLibrary library(folder.Path().string());
  GetParam().make(library.LibraryPath());
  // Opening a FIFO that has no writer blocks for good, so without the bound a lost check would
  // hang the whole run instead of failing one test.
  const std::string message = RunBounded([&library] { return library.Bind(); });
  EXPECT_EQ(message, "Unable to load the synthesis library " + library.LibraryPath() + ": " +
                         GetParam().reason);

  // copy_file fails on an existing target that isn't a regular file, so the FIFO, link or folder
  // has to go first. The link itself is removed, not what it points to.
  fs::remove(library.LibraryPath());
  CopyStub(NADAVEX_STUB_FULL, folder);
  EXPECT_EQ(library.Bind(), "");
}

// A 64-bit ELF header takes 64 bytes, so a cut at 40 falls inside it. A cut at 100 leaves it whole
// but breaks the first program header, which normally takes up bytes 64 to 119.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLibraryTest,
    ::testing::Values(
        BadLibraryCase{"Fifo", [](const std::string& p) { testing::MakeFifo(p); },
                       "Not a regular file"},
        BadLibraryCase{"LinkToDevZero", [](const std::string& p) { testing::LinkToDevZero(p); },
                       "Not a regular file"},
        BadLibraryCase{"Folder", [](const std::string& p) { fs::create_directory(p); },
                       "Is a directory"},
        BadLibraryCase{"Empty", [](const std::string& p) { testing::SparseFile(p, 0); },
                       "file too short for an ELF header"},
        BadLibraryCase{
            "CutInsideTheHeader",
            [](const std::string& p) { testing::TruncatedCopy(NADAVEX_STUB_FULL, p, 40); },
            "file too short for an ELF header"},
        BadLibraryCase{
            "CutInsideTheProgramHeaders",
            [](const std::string& p) { testing::TruncatedCopy(NADAVEX_STUB_FULL, p, 100); },
            "truncated: its program headers lie past the end of the file"},
        BadLibraryCase{"CutInHalf",
                       [](const std::string& p) {
                         // Half the file keeps all the headers, so only the comparison of segment
                         // ends with the file size can catch it. Touching a page mapped past the
                         // end would raise SIGBUS.
                         testing::TruncatedCopy(NADAVEX_STUB_FULL, p, StubSize() / 2);
                       },
                       "truncated: a loadable segment lies past the end of the file"},
        BadLibraryCase{"OtherElfClass",
                       [](const std::string& p) {
                         // A full-length copy, so the size checks pass and the changed class byte
                         // is the only thing wrong.
                         testing::TruncatedCopy(NADAVEX_STUB_FULL, p, StubSize());
                         // Opening for both input and output keeps the contents; output alone
                         // would empty the file.
                         std::fstream file(p, std::ios::in | std::ios::out | std::ios::binary);
                         file.seekp(EI_CLASS);
                         file.put(static_cast<char>(ELFCLASS32));
                       },
                       "ELF class or byte order not of this machine"},
        BadLibraryCase{"HugeFileThatIsNoElf",
                       [](const std::string& p) {
                         // 100 << 20 is 104857600 bytes. The file is sparse and takes up hardly
                         // any disk space, and its size must not matter to a refusal based on its
                         // first bytes.
                         testing::SparseFile(p, int64_t{100} << 20, "not a library");
                       },
                       "not an ELF file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
