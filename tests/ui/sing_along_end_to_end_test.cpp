// The real program under Xvfb sings along: Practice > Sing along by the
// keyboard, Start, a few sung notes from the test microphone through
// libasound, Stop, Exit. The drone must have played through the paced test
// output, the trace must be drawn in the window's picture, and the program
// must end with status 0. $NADAVEX_SING_ALONG_PICTURE, when set, receives
// the picture taken while singing as PNG.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_test_config.h"
#include "program_runner.h"
#include "singing_signal.h"
#include "temp_folder.h"
#include "xwd_picture.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

const std::string kBin = NADAVEX_BIN_DIR;
const std::string kProgram = kBin + "/nadavex";

// Sa, ga, pa and the upper Sa over E, with short breaths between.
std::vector<std::int16_t> Phrase() {
  std::vector<std::int16_t> all(static_cast<std::size_t>(0.3 * 44100), 0);
  std::uint64_t seed = 1;
  for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
    testing::SingingVoice v;
    v.hz = 164.81 * ratio;
    v.seconds = 1.3;
    v.vibratoHz = 5.5;
    v.vibratoCents = 25.0;
    v.jitterCents = 5.0;
    v.snrDb = 25.0;
    v.seed = seed++;
    const auto note = testing::MakeSingingVoice(v).samples;
    all.insert(all.end(), note.begin(), note.end());
    all.insert(all.end(), static_cast<std::size_t>(0.25 * 44100), 0);
  }
  return all;
}

TEST(SingAlongUnderXvfb, ASessionRunsEndToEndThroughAFileMicrophone) {
  // $NADAVEX_SING_SECONDS sings longer, to measure the processor time.
  const char* seconds = std::getenv("NADAVEX_SING_SECONDS");
  for (const char* tool : {"xvfb-run", "xdotool", "xwd"}) {
    if (!testing::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  for (const char* name : {"nadavex", "libgamasynth.so"}) {
    if (!fs::exists(fs::path(kBin) / name)) GTEST_SKIP() << name << " is not built";
  }
  testing::TempFolder folder;
  // The phrase, over and over for as long as the learner sings.
  std::vector<std::int16_t> voice;
  const double singingSeconds = seconds ? std::atof(seconds) : 6.5;
  while (voice.size() < (singingSeconds + 2.0) * 44100) {
    const std::vector<std::int16_t> once = Phrase();
    voice.insert(voice.end(), once.begin(), once.end());
  }
  testing::TestMicrophone m;
  m.rawFile = folder.File("voice.raw");
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder.File("drone.raw");
  testing::WriteRawSamples(m.rawFile, voice.data(), voice.size());
  const std::string config =
      testing::WriteTestMicrophoneConfig(folder.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m);
  const std::string pictures = folder.File("window");

  const testing::CommandResult run = testing::RunCommand(
      "env -u NADAVEX_ALSA_DEVICE -u NADAVEX_ALSA_CAPTURE_DEVICE ALSA_CONFIG_PATH=" +
      testing::Quoted(config) + " XDG_CONFIG_HOME=" + testing::Quoted(folder.File("config")) +
      " LSAN_OPTIONS=suppressions=" + testing::Quoted(NADAVEX_LSAN_SUPPRESSIONS) +
      " xvfb-run -a -s '-screen 0 1600x1200x24' " + testing::Quoted(NADAVEX_SING_SCRIPT) + " " +
      testing::Quoted(kProgram) + " " + testing::Quoted(pictures) + " " +
      (seconds ? seconds : "6.5"));
  EXPECT_EQ(run.status, 0) << run.out;
  const std::size_t figures = run.out.find("singing:");
  if (figures != std::string::npos) std::printf("%s", run.out.substr(figures).c_str());

  ASSERT_TRUE(fs::exists(m.playbackFile)) << run.out;
  EXPECT_GT(fs::file_size(m.playbackFile), 2u * 11025u * 4u) << "the drone did not play";
  const QImage singing = testing::ReadXwd(pictures + "-singing.xwd");
  ASSERT_FALSE(singing.isNull()) << run.out;
  EXPECT_GT(testing::TraceBluePixels(singing), 500) << "no trace in the window";
  if (const char* keep = std::getenv("NADAVEX_SING_ALONG_PICTURE")) {
    singing.save(QString::fromUtf8(keep));
    testing::ReadXwd(pictures + "-stopped.xwd")
        .save(QString::fromUtf8(keep).replace(QStringLiteral(".png"),
                                              QStringLiteral("-stopped.png")));
  }
}

}  // namespace
}  // namespace nadavex
