/*
 * Checks that WavWriter streams samples into a file that takes its name only once it is complete.
 * A test resolves a path to a target, opens the writer with the announced sample count, appends
 * pieces and calls Finish; the bytes are then compared with what EncodeWav16Mono makes of the same
 * samples in one go. Folder listings show what is left when a writer is dropped or fails. The
 * cases use real files in a temporary folder, so they also cover links, permissions and the
 * system's own error texts.
 */
#include "render/wav_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sound/wav_file.h"
#include "temp_folder.h"

namespace nadavex::render {
namespace {

using nadavex::testing::ListFolder;
using nadavex::testing::TempFolder;

// A file that cannot be opened reads as no bytes, which fails the comparison with a WAV, since
// even one without samples has its header.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<int16_t> kSamples = {0, 1, -1, 32767, -32768, 1234, -4321};

// A refusal is recorded without stopping the test, as ASSERT cannot be used in a function that
// returns a value.
files::FileTarget Target(const std::string& path) {
  files::FileTarget target;
  std::string error;
  EXPECT_TRUE(files::ResolveTarget(path, &target, &error)) << error;
  return target;
}

TEST(WavWriter, StreamedPiecesGiveTheCanonicalFileOfTheWhole) {
  TempFolder dir;
  WavWriter writer(11025);
  std::string error;
  ASSERT_TRUE(writer.Open(Target(dir.File("a.wav")), kSamples.size(), &error)) << error;
  ASSERT_TRUE(writer.Append(std::span(kSamples).first(3), &error)) << error;
  // An empty piece is accepted and must leave count and bytes as they were: 3 + 0 + 4 makes the 7
  // announced.
  ASSERT_TRUE(writer.Append(std::span<const int16_t>(), &error)) << error;
  ASSERT_TRUE(writer.Append(std::span(kSamples).subspan(3), &error)) << error;
  ASSERT_TRUE(writer.Finish(&error)) << error;
  EXPECT_EQ(ReadBytes(dir.File("a.wav")), sounds::EncodeWav16Mono(kSamples, 11025));
  const auto wav = sounds::ReadWav16Mono(dir.File("a.wav"));
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->sampleRate, 11025);
  EXPECT_EQ(wav->samples, kSamples);
}

TEST(WavWriter, NoSamplesStillMakeAValidFile) {
  TempFolder dir;
  WavWriter writer(11025);
  ASSERT_TRUE(writer.Open(Target(dir.File("empty.wav")), 0, nullptr));
  ASSERT_TRUE(writer.Finish(nullptr));
  EXPECT_EQ(ReadBytes(dir.File("empty.wav")), sounds::EncodeWav16Mono({}, 11025));
}

TEST(WavWriter, TheFileHasItsNameOnlyWhenFinished) {
  TempFolder dir;
  {
    WavWriter writer(11025);
    ASSERT_TRUE(writer.Open(Target(dir.File("out.wav")), kSamples.size(), nullptr));
    ASSERT_TRUE(writer.Append(kSamples, nullptr));
    // ListFolder shows dot files too, so an empty listing further down also rules out a forgotten
    // temporary file.
    const std::string during = ListFolder(dir.Path());
    EXPECT_TRUE(during.starts_with(".nadavex-render-")) << during;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.wav")));
  }
  // Abandoned without Finish: nothing is left.
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

TEST(WavWriter, AnExistingFileIsReplacedOnlyByAFinishedOneWithItsPermissions) {
  TempFolder dir;
  const std::string path = dir.File("keep.wav");
  std::ofstream(path) << "old";
  // 0640 differs from the 0644 a new file gets under the common umask of 022, so finding it at the
  // end shows the mode came from the old file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  {
    WavWriter abandoned(11025);
    ASSERT_TRUE(abandoned.Open(Target(path), kSamples.size(), nullptr));
    ASSERT_TRUE(abandoned.Append(kSamples, nullptr));
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  WavWriter writer(11025);
  ASSERT_TRUE(writer.Open(Target(path), kSamples.size(), nullptr));
  ASSERT_TRUE(writer.Append(kSamples, nullptr));
  ASSERT_TRUE(writer.Finish(nullptr));
  EXPECT_EQ(ReadBytes(path), sounds::EncodeWav16Mono(kSamples, 11025));
  EXPECT_EQ(ListFolder(dir.Path()), "keep.wav");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The header leads the file, so a count that turns out wrong cannot be
// mended afterwards: the file is abandoned instead.
TEST(WavWriter, ARenderOfAnotherLengthThanAnnouncedLeavesNothing) {
  TempFolder dir;
  std::string error;
  WavWriter longer(11025);
  ASSERT_TRUE(longer.Open(Target(dir.File("l.wav")), 3, &error));
  // 3 announced, 7 given: the surplus is refused at once. Too few can only be known at Finish, so
  // the shorter writer's Append still succeeds.
  EXPECT_FALSE(longer.Append(kSamples, &error));
  EXPECT_EQ(error, "the render came out longer than the 3 samples announced in the header");
  WavWriter shorter(11025);
  ASSERT_TRUE(shorter.Open(Target(dir.File("s.wav")), 8, &error));
  ASSERT_TRUE(shorter.Append(kSamples, &error));
  EXPECT_FALSE(shorter.Finish(&error));
  EXPECT_EQ(error, "the render came out 7 samples long, not the 8 announced in the header");
  // Both writers are still alive here, so the failing calls themselves must have removed the
  // files, not the destructors.
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

// The temporary name is short, so the longest names a folder allows work.
TEST(WavWriter, NamesUpToTheLongestAFolderAllowsAreWritten) {
  TempFolder dir;
  // 255 is the usual limit of a file name. At 244, a temporary name made of the 16 characters of
  // .nadavex-render- and the target's name would have 260 and fail.
  for (std::size_t length : {244u, 255u}) {
    const std::string path = dir.File(std::string(length - 4, 'n') + ".wav");
    WavWriter writer(11025);
    std::string error;
    ASSERT_TRUE(writer.Open(Target(path), kSamples.size(), &error)) << length << ": " << error;
    ASSERT_TRUE(writer.Append(kSamples, &error)) << error;
    ASSERT_TRUE(writer.Finish(&error)) << error;
    EXPECT_EQ(ReadBytes(path), sounds::EncodeWav16Mono(kSamples, 11025)) << length;
  }
}

// A link is followed: the file it names is replaced (or made), the link kept.
TEST(WavWriter, ALinkKeepsPointingAtTheFileWritten) {
  TempFolder dir;
  std::ofstream(dir.File("take.wav")) << "old";
  // The link's text is relative to the link's own folder, not to the working directory, so
  // following it has to join the two.
  std::filesystem::create_symlink("take.wav", dir.File("link.wav"));
  std::filesystem::create_symlink(dir.File("link.wav"), dir.File("chain.wav"));
  std::filesystem::create_symlink("new.wav", dir.File("dangling.wav"));
  for (const char* name : {"chain.wav", "dangling.wav"}) {
    WavWriter writer(11025);
    std::string error;
    ASSERT_TRUE(writer.Open(Target(dir.File(name)), kSamples.size(), &error)) << error;
    ASSERT_TRUE(writer.Append(kSamples, &error)) << error;
    ASSERT_TRUE(writer.Finish(&error)) << error;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.wav")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("chain.wav")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.wav")));
  EXPECT_EQ(ReadBytes(dir.File("take.wav")), sounds::EncodeWav16Mono(kSamples, 11025));
  EXPECT_EQ(ReadBytes(dir.File("new.wav")), sounds::EncodeWav16Mono(kSamples, 11025));
  EXPECT_EQ(ListFolder(dir.Path()), "chain.wav dangling.wav link.wav new.wav take.wav");
}

TEST(WavWriter, UnwritablePathsAreRefusedWithTheReason) {
  TempFolder dir;
  std::filesystem::create_directory(dir.File("folder"));
  std::filesystem::create_symlink("loop.wav", dir.File("loop.wav"));
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir.File("missing/out.wav"),
       "cannot write " + dir.File("missing/out.wav") + ": No such file or directory"},
      {dir.File("folder"), "cannot write " + dir.File("folder") + ": Is a directory"},
      {dir.File("folder/"), "cannot write " + dir.File("folder/") + ": Is a directory"},
      {dir.File("loop.wav"),
       "cannot write " + dir.File("loop.wav") + ": Too many levels of symbolic links"},
  };
  for (const Case& k : cases) {
    files::FileTarget target;
    std::string error;
    WavWriter writer(11025);
    // Either step may refuse. When ResolveTarget does, Open is not called, so error keeps the
    // reason of the step that failed.
    EXPECT_FALSE(files::ResolveTarget(k.path, &target, &error) && writer.Open(target, 0, &error));
    EXPECT_EQ(error, k.error);
  }
  EXPECT_EQ(ListFolder(dir.Path()), "folder loop.wav");
  EXPECT_EQ(ListFolder(dir.File("folder")), "");
}

TEST(WavWriter, TheFileGetsTheUsualPermissions) {
  TempFolder dir;
  // Under 022 the usual mode is 0666 less the masked bits, 0644. The umask belongs to the whole
  // process, so the old one is put back once the file is finished.
  const mode_t old = ::umask(022);
  WavWriter writer(11025);
  ASSERT_TRUE(writer.Open(Target(dir.File("p.wav")), 0, nullptr));
  ASSERT_TRUE(writer.Finish(nullptr));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("p.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The count gives four different bytes, so their order shows: 2 x 0x01020304 = 0x02040608, written
// 08 06 04 02, and adding 36 (0x24) gives 0x0204062C, written 2C 06 04 02.
TEST(WavWriter, HeaderCountsBytesLowByteFirst) {
  const auto h = sounds::WavHeader16Mono(0x01020304, 11025);
  // data size = 2 * samples, RIFF size = 36 + data size.
  EXPECT_EQ((std::vector<uint8_t>(h.begin() + 40, h.end())),
            (std::vector<uint8_t>{0x08, 0x06, 0x04, 0x02}));
  EXPECT_EQ((std::vector<uint8_t>(h.begin() + 4, h.begin() + 8)),
            (std::vector<uint8_t>{0x2C, 0x06, 0x04, 0x02}));
}

}  // namespace
}  // namespace nadavex::render
