// The real program under Xvfb: a real click on "Play Sa" over the medium
// drone, through the real libasound into a file, must deliver exactly the
// samples the synthesis library renders for that note; the program then
// ends by Exit with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data_files.h"
#include "playback/dl/dl_synth_library.h"
#include "playback/edge_fades.h"
#include "playback/note_scripts.h"
#include "program_runner.h"
#include "support/alsa_test_config.h"
#include "temp_folder.h"
#include "tuning/play_constants.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

const std::string kBin = NADAVEX_BIN_DIR;
const std::string kProgram = kBin + "/nadavex";
const std::string kClickScript = NADAVEX_CLICK_SCRIPT;
// For the sanitizer build: leaks inside system libraries are not ours.
const std::string kLeakSuppressions = NADAVEX_LSAN_SUPPRESSIONS;

using testing::CommandResult;
using testing::OnPath;
using testing::Quoted;
using testing::RunCommand;

TEST(ProgramUnderXvfb, PlaySaDeliversTheRenderedNoteOverTheDroneAndExitEndsWithZero) {
  for (const char* tool : {"xvfb-run", "xdotool"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  for (const char* name :
       {"nadavex", "libgamasynth.so", data_files::kVeenaTables, data_files::kDrones[2]}) {
    if (!fs::exists(fs::path(kBin) / name)) GTEST_SKIP() << name << " is not built";
  }

  testing::TempFolder folder;
  const std::string outFile = (folder.Path() / "played.raw").string();
  const std::string config = testing::WriteInstantFileConfig(folder.Path().string(), outFile);
  const CommandResult program =
      RunCommand("env -u NADAVEX_ALSA_DEVICE ALSA_CONFIG_PATH=" + Quoted(config) +
                 " LSAN_OPTIONS=suppressions=" + Quoted(kLeakSuppressions) +
                 " xvfb-run -a -s '-screen 0 1280x1024x24' " + Quoted(kClickScript) + " " +
                 Quoted(kProgram) + " " + Quoted(outFile));
  EXPECT_EQ(program.status, 0) << program.out;

  std::vector<std::vector<uint8_t>> plays;
  for (auto& play : testing::ReadPlays(outFile)) {
    if (!play.empty()) plays.push_back(std::move(play));
  }
  ASSERT_EQ(plays.size(), 1u) << program.out;

  // What the library renders for Sa (164.8 Hz, 150 centiseconds, veena)
  // over sruthi E's drone at the medium weight, from a fresh load.
  DlSynthLibrary synth(kBin);
  ASSERT_EQ(synth.Bind(), "");
  std::vector<uint8_t> drone(GAMASYNTH_DRONE_BUFFER_BYTES);
  ASSERT_EQ(synth.rdtbsrbn16((kBin + "/" + data_files::kVeenaTables).c_str(),
                             (kBin + "/" + data_files::kDrones[2]).c_str(), drone.data(),
                             GAMASYNTH_INSTRUMENT_VEENA, 0),
            0);
  const NoteScriptWords script = MakeNoteScript(164.8f, kPlayButtonCs, GAMASYNTH_INSTRUMENT_VEENA);
  std::vector<int16_t> samples(GAMASYNTH_PLAY_BUFFER_BYTES / 2);
  const int32_t count =
      synth.dwrbin32(script.data(), samples.data(), GAMASYNTH_PLAY_BUDGET_BYTES,
                     reinterpret_cast<const int16_t*>(drone.data()), GAMASYNTH_SAMPLE_RATE,
                     GAMASYNTH_INSTRUMENT_VEENA, kDroneVolHalf, 0);
  ASSERT_EQ(count, 1653 + 16537);
  // The program fades the play's edges in and out before it is queued.
  ApplyEdgeFades(std::span(samples).first(static_cast<size_t>(count)));
  std::vector<uint8_t> expected;
  for (int32_t i = 0; i < count; ++i) {
    const auto value = static_cast<uint16_t>(samples[static_cast<size_t>(i)]);
    expected.push_back(static_cast<uint8_t>(value & 0xFF));
    expected.push_back(static_cast<uint8_t>(value >> 8));
  }
  ASSERT_EQ(plays[0].size(), expected.size());
  EXPECT_TRUE(plays[0] == expected) << "the played bytes differ from the rendered note";
}

}  // namespace
}  // namespace nadavex
