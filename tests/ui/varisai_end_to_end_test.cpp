// The real program under Xvfb plays and sings a varisai: Practice > Varisai
// by the keyboard, the tempo set to 120, Listen for a few seconds, Stop,
// then Sing with a generated singer as the test microphone through
// libasound, who sings with what the output plays, to the end of the take.
// The drone and the track must have played through the paced test output,
// the trace must be drawn, the report must be kept in the history with the
// swara sung sharp named and the timing read true, and the program must end
// with status 0. $NADAVEX_VARISAI_PICTURE, when set,
// receives the picture taken after the report as PNG (and beside it those
// taken while listening and singing).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_test_config.h"
#include "practice/history/varisai_reports.h"
#include "practice/varisai_practice/exercise_plan.h"
#include "program_runner.h"
#include "temp_folder.h"
#include "varisai_singing.h"
#include "xwd_picture.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

const std::string kBin = NADAVEX_BIN_DIR;
const std::string kProgram = kBin + "/nadavex";

TEST(VarisaiUnderXvfb, ListenAndASungTakeRunEndToEnd) {
  for (const char* tool : {"xvfb-run", "xdotool", "xwd"}) {
    if (!testing::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  for (const char* name : {"nadavex", "libgamasynth.so", "libnadavex-varisai.so"}) {
    if (!fs::exists(fs::path(kBin) / name)) GTEST_SKIP() << name << " is not built";
  }
  testing::TempFolder folder;
  // The window's first choice at 120 beats a minute over the main window's
  // first sruthi (E): sarali varisai 1 in Mayamalavagowla, its G3 sung sharp.
  const music::RagaCatalog ragas;
  const auto plan = varisai::PlanExercise({"sarali-1", "Mayamalavagowla", 120, 1, 164.8}, ragas);
  ASSERT_TRUE(plan.Ok()) << plan.Error();
  std::vector<testing::SungSwara> sung(plan.Value().swaras.size());
  sung[2].centsOff = 35;
  testing::VarisaiVoice voice;
  voice.saHz = 164.8;
  voice.vibratoGrowSeconds = 0.15;
  // The microphone opens at Sing: Listen reads nothing from it.
  const std::vector<std::int16_t> take =
      testing::SingVarisai(plan.Value().swaras, sung, voice).samples;

  testing::TestMicrophone m;
  m.rawFile = folder.File("voice.raw");
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder.File("output.raw");
  // The singer sings with what the output plays, from its first sample on.
  m.followOutput = true;
  testing::WriteRawSamples(m.rawFile, take.data(), take.size());
  const std::string config =
      testing::WriteTestMicrophoneConfig(folder.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m);
  const std::string pictures = folder.File("window");
  const double takeSeconds = plan.Value().TotalSeconds();

  const testing::CommandResult run = testing::RunCommand(
      "env -u NADAVEX_ALSA_DEVICE -u NADAVEX_ALSA_CAPTURE_DEVICE ALSA_CONFIG_PATH=" +
      testing::Quoted(config) + " XDG_CONFIG_HOME=" + testing::Quoted(folder.File("config")) +
      " XDG_DATA_HOME=" + testing::Quoted(folder.File("data")) + " LSAN_OPTIONS=suppressions=" +
      testing::Quoted(NADAVEX_LSAN_SUPPRESSIONS) + " xvfb-run -a -s '-screen 0 1600x1200x24' " +
      testing::Quoted(NADAVEX_VARISAI_SCRIPT) + " " + testing::Quoted(kProgram) + " " +
      testing::Quoted(pictures) + " " + std::to_string(takeSeconds));
  EXPECT_EQ(run.status, 0) << run.out;
  const std::size_t figures = run.out.find("singing:");
  if (figures != std::string::npos) std::printf("%s", run.out.substr(figures).c_str());

  // ALSA's file plugin keeps each opening of the output in a file of its
  // own beside the first: Listen's, then Sing's.
  std::vector<std::uintmax_t> played;
  for (const fs::directory_entry& e : fs::directory_iterator(folder.Path())) {
    if (e.path().filename().string().rfind("output.raw", 0) == 0) played.push_back(e.file_size());
  }
  std::sort(played.begin(), played.end());
  ASSERT_EQ(played.size(), 2u) << run.out;
  EXPECT_GT(played[0], 4u * 11025u * 2u) << "Listen did not play";
  EXPECT_GT(played[1], static_cast<std::uintmax_t>(takeSeconds - 1) * 11025u * 2u)
      << "Sing's drone did not play";
  const QImage singing = testing::ReadXwd(pictures + "-singing.xwd");
  ASSERT_FALSE(singing.isNull()) << run.out;
  EXPECT_GT(testing::TraceBluePixels(singing), 200) << "no trace in the window";

  const VarisaiReportsRead read =
      ReadVarisaiReports(folder.File("data/nadavex/history.sqlite3"), "sarali-1");
  const std::vector<VarisaiReportRecord>& kept = read.reports;
  ASSERT_EQ(kept.size(), 1u) << read.message << run.out;
  EXPECT_EQ(kept[0].swaras, 16);
  // Timed against the moment the track was heard, however long the output
  // took to begin playing.
  EXPECT_GE(kept[0].score, 0.8);
  ASSERT_TRUE(kept[0].medianAbsTimingMs);
  EXPECT_LE(*kept[0].medianAbsTimingMs, 10.0);
  EXPECT_NE(kept[0].worst.find("G3 in the ascent is"), std::string::npos) << kept[0].worst;
  std::printf("report: score %.2f, median |pitch| %.1f cents, median |timing| %.1f ms\n%s",
              kept[0].score, kept[0].medianAbsPitchCents.value_or(-1),
              kept[0].medianAbsTimingMs.value_or(-1), kept[0].worst.c_str());
  if (const char* keep = std::getenv("NADAVEX_VARISAI_PICTURE")) {
    const QString png = QString::fromUtf8(keep);
    testing::ReadXwd(pictures + "-report.xwd").save(png);
    singing.save(QString(png).replace(QStringLiteral(".png"), QStringLiteral("-singing.png")));
    testing::ReadXwd(pictures + "-listening.xwd")
        .save(QString(png).replace(QStringLiteral(".png"), QStringLiteral("-listening.png")));
  }
}

}  // namespace
}  // namespace nadavex
