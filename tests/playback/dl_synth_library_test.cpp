#include "dl_synth_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

void CopyStub(const char* stub, const TempFolder& folder) {
  fs::copy_file(stub, folder.Path() / "libgamasynth.so", fs::copy_options::overwrite_existing);
}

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
  EXPECT_EQ(library.Bind(), "");
  uint8_t drone[4] = {};
  int16_t out[4] = {};
  int32_t script[] = {139};
  EXPECT_EQ(library.rdtbsrbn16("t", "d", drone, 1, 0), 0);
  EXPECT_EQ(drone[0], 0x5a);
  EXPECT_EQ(library.rdtbsrbn16("t", "d", drone, 3, 0), -30);
  EXPECT_EQ(library.dwrbin32(script, out, 4, nullptr, 11025, 1, 0, 0), 1234);
  EXPECT_EQ(out[0], 77);
}

TEST(DlSynthLibraryTest, MissingFunctionIsNamed) {
  TempFolder folder;
  CopyStub(NADAVEX_STUB_NO_RENDER, folder);
  DlSynthLibrary library(folder.Path().string());
  std::string message = library.Bind();
  EXPECT_NE(message.find("dwrbin32"), std::string::npos) << message;
  EXPECT_NE(message.find(library.LibraryPath()), std::string::npos) << message;
  int16_t out[2] = {};
  EXPECT_LT(library.dwrbin32(nullptr, out, 2, nullptr, 11025, 1, 0, 0), 0) << "not callable";
}

TEST(DlSynthLibraryTest, InstallsTheMessageHandlerWhenBound) {
  TempFolder folder;
  CopyStub(NADAVEX_STUB_FULL, folder);
  lastBox.clear();
  DlSynthLibrary library(folder.Path().string() + "/", &RecordBox);
  EXPECT_EQ(library.LibraryPath(), (folder.Path() / "libgamasynth.so").string());
  ASSERT_EQ(library.Bind(), "");
  EXPECT_EQ(lastBox, "stub: bound");
}

}  // namespace
}  // namespace nadavex
