#include "wav_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "temp_folder.h"
#include "wav_file.h"

namespace nadavex::render {
namespace {

using nadavex::testing::ListFolder;
using nadavex::testing::TempFolder;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<int16_t> kSamples = {0, 1, -1, 32767, -32768, 1234, -4321};

TEST(WavWriter, StreamedPiecesGiveTheCanonicalFileOfTheWhole) {
  TempFolder dir;
  WavWriter writer(11025);
  std::string error;
  ASSERT_TRUE(writer.Open(dir.File("a.wav"), &error)) << error;
  ASSERT_TRUE(writer.Append(std::span(kSamples).first(3), &error)) << error;
  ASSERT_TRUE(writer.Append(std::span<const int16_t>(), &error)) << error;
  ASSERT_TRUE(writer.Append(std::span(kSamples).subspan(3), &error)) << error;
  ASSERT_TRUE(writer.Finish(&error)) << error;
  EXPECT_EQ(ReadBytes(dir.File("a.wav")), sounds::encodeWav16Mono(kSamples, 11025));
  const auto wav = sounds::readWav16Mono(dir.File("a.wav"));
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->sampleRate, 11025);
  EXPECT_EQ(wav->samples, kSamples);
}

TEST(WavWriter, NoSamplesStillMakeAValidFile) {
  TempFolder dir;
  WavWriter writer(11025);
  ASSERT_TRUE(writer.Open(dir.File("empty.wav"), nullptr));
  ASSERT_TRUE(writer.Finish(nullptr));
  EXPECT_EQ(ReadBytes(dir.File("empty.wav")), sounds::encodeWav16Mono({}, 11025));
}

TEST(WavWriter, TheFileHasItsNameOnlyWhenFinished) {
  TempFolder dir;
  {
    WavWriter writer(11025);
    ASSERT_TRUE(writer.Open(dir.File("out.wav"), nullptr));
    ASSERT_TRUE(writer.Append(kSamples, nullptr));
    const std::string during = ListFolder(dir.Path());
    EXPECT_TRUE(during.starts_with(".out.wav.part-")) << during;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.wav")));
  }
  // Abandoned without Finish: nothing is left.
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

TEST(WavWriter, AnExistingFileIsReplacedOnlyByAFinishedOne) {
  TempFolder dir;
  const std::string path = dir.File("keep.wav");
  std::ofstream(path) << "old";
  {
    WavWriter abandoned(11025);
    ASSERT_TRUE(abandoned.Open(path, nullptr));
    ASSERT_TRUE(abandoned.Append(kSamples, nullptr));
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  WavWriter writer(11025);
  ASSERT_TRUE(writer.Open(path, nullptr));
  ASSERT_TRUE(writer.Append(kSamples, nullptr));
  ASSERT_TRUE(writer.Finish(nullptr));
  EXPECT_EQ(ReadBytes(path), sounds::encodeWav16Mono(kSamples, 11025));
  EXPECT_EQ(ListFolder(dir.Path()), "keep.wav");
}

TEST(WavWriter, UnwritablePathsAreRefusedWithTheReason) {
  TempFolder dir;
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir.File("missing/out.wav"),
       "cannot write " + dir.File("missing/out.wav") + ": No such file or directory"},
      {dir.File("folder"), "cannot write " + dir.File("folder") + ": Is a directory"},
      {dir.File("folder/"), "cannot write " + dir.File("folder/") + ": Is a directory"},
  };
  for (const Case& k : cases) {
    WavWriter writer(11025);
    std::string error;
    EXPECT_FALSE(writer.Open(k.path, &error));
    EXPECT_EQ(error, k.error);
  }
  EXPECT_EQ(ListFolder(dir.Path()), "folder");
  EXPECT_EQ(ListFolder(dir.File("folder")), "");
}

TEST(WavWriter, TheFileGetsTheUsualPermissions) {
  TempFolder dir;
  const mode_t old = ::umask(022);
  WavWriter writer(11025);
  ASSERT_TRUE(writer.Open(dir.File("p.wav"), nullptr));
  ASSERT_TRUE(writer.Finish(nullptr));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("p.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(WavWriter, HeaderCountsBytesLowByteFirst) {
  const auto h = sounds::wavHeader16Mono(0x01020304, 11025);
  // data size = 2 * samples, RIFF size = 36 + data size.
  EXPECT_EQ((std::vector<uint8_t>(h.begin() + 40, h.end())),
            (std::vector<uint8_t>{0x08, 0x06, 0x04, 0x02}));
  EXPECT_EQ((std::vector<uint8_t>(h.begin() + 4, h.begin() + 8)),
            (std::vector<uint8_t>{0x2C, 0x06, 0x04, 0x02}));
}

}  // namespace
}  // namespace nadavex::render
