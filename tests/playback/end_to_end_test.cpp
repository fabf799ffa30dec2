// Whole plays: the real synthesis library and data files of the program's
// folder, the play driver, and the ALSA device on test configurations.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data_files.h"
#include "gamasynth.h"
#include "playback/alsa/alsa_device.h"
#include "playback/audio_output.h"
#include "playback/dl/dl_synth_library.h"
#include "playback/edge_fades.h"
#include "playback/heap_memory_blocks.h"
#include "playback/play_driver.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "temp_folder.h"
#include "tuning/play_constants.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kBin = NADAVEX_BIN_DIR;
// The drone of the sruthi the plays use: E kattai, Sa 164.8 Hz.
constexpr const char* kDrone = data_files::kDrones[2];

// Sizes are in bytes. Comparing the whole list checks the number of plays and their lengths
// together.
std::vector<std::size_t> Sizes(const std::vector<std::vector<uint8_t>>& plays) {
  std::vector<std::size_t> sizes;
  for (const auto& play : plays) sizes.push_back(play.size());
  return sizes;
}

// The driver is declared last and so destroyed first, before the output, library and host it works
// with; the output in turn goes before its device.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"libgamasynth.so", data_files::kVeenaTables, data_files::kFluteTables, kDrone}) {
      // A missing file ends the setup with its name, which is easier to trace than a failed render
      // later on.
      ASSERT_TRUE(fs::exists(fs::path(kBin) / name))
          << name << " missing from the program's folder";
    }
    settings.instrument = GAMASYNTH_INSTRUMENT_VEENA;
    settings.droneVol = 4;
    settings.tableFile = kBin + "/" + data_files::kVeenaTables;
    settings.droneFile = kBin + "/" + kDrone;
  }
  // The order matters: the configuration is chosen before the device is made, and the output and
  // driver each need the object created before them.
  void Start(const std::string& config) {
    testing::UseAlsaConfig(config);
    device = std::make_unique<AlsaDevice>(host.Waker());
    output = std::make_unique<AudioOutput>(*device, memory, host);
    ASSERT_EQ(output->AllocateBuffers(), 1);
    driver = std::make_unique<PlayDriver>(*output, synth, host);
  }
  void StartInstant() { Start(testing::WriteInstantFileConfig(folder.Path(), outFile)); }
  // For tests that step in while a play is running: the output is written at playing speed, so
  // there is time to interrupt it.
  void StartPaced() {
    Start(testing::WritePacedFileConfig(folder.Path(), outFile, NADAVEX_PACED_PCM_PLUGIN));
  }
  const uint8_t* Rendered() const { return output->PlayBufferA(); }
  // What the library itself renders for `script` from the drone position
  // it has now: a child process renders it, so that this process's position
  // stays where the play will find it.
  std::vector<int16_t> LibraryRender(const int32_t* script, int32_t weight) {
    // Bound before the fork, so the child inherits the loaded library together with its present
    // drone position. What the child advances is its own copy.
    EXPECT_EQ(synth.Bind(), "");
    const std::string out = folder.File("reference.raw");
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<uint8_t> drone(GAMASYNTH_DRONE_BUFFER_BYTES);
      std::vector<int16_t> samples(GAMASYNTH_PLAY_BUFFER_BYTES / 2);
      // The exit codes tell the failing step: 1 for loading the tables and drone, 2 for the
      // render, 3 for writing the file.
      if (synth.rdtbsrbn16(settings.tableFile.c_str(), settings.droneFile.c_str(), drone.data(),
                           settings.instrument, 0) != 0) {
        ::_exit(1);
      }
      const int32_t n = synth.dwrbin32(script, samples.data(), GAMASYNTH_PLAY_BUDGET_BYTES,
                                       reinterpret_cast<const int16_t*>(drone.data()),
                                       GAMASYNTH_SAMPLE_RATE, settings.instrument, weight, 0);
      if (n < 0) ::_exit(2);
      std::ofstream file(out, std::ios::binary);
      // The render returns a count of samples, hence two bytes for each.
      file.write(reinterpret_cast<const char*>(samples.data()), std::streamsize{n} * 2);
      // _exit flushes no streams, so the file must be closed first, and the close also brings out
      // a late write error. A normal exit would run destructors and could delete the folder the
      // parent is still using.
      file.close();
      ::_exit(file ? 0 : 3);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reference render failed";
    std::ifstream file(out, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  testing::TempFolder folder;
  std::string outFile = folder.File("out.raw");
  testing::CondVarHost host{10s};
  HeapMemoryBlocks memory;
  DlSynthLibrary synth{kBin};
  PlaySettings settings;
  std::unique_ptr<AlsaDevice> device;
  std::unique_ptr<AudioOutput> output;
  std::unique_ptr<PlayDriver> driver;
};

TEST_F(EndToEndTest, NotePlayDeliversTheLibrarysRenderWithItsEdgesFaded) {
  const NoteScriptWords script = MakeNoteScript(164.8f, kPlayButtonCs, GAMASYNTH_INSTRUMENT_VEENA);
  // Taken before the play, because the play moves the library's drone position and a later
  // reference would start from a different point.
  const std::vector<int16_t> raw = LibraryRender(script.data(), settings.droneVol);
  // 1653 samples of lead-in and 16537 of the note.
  ASSERT_EQ(raw.size(), 18190u);
  std::vector<int16_t> expected = raw;
  ApplyEdgeFades(expected);
  // The last sample has the weight 1 / 1101, so this confirms that the expected data really was
  // faded.
  EXPECT_EQ(expected.back(), raw.back() / 1101);
  StartInstant();
  driver->PlayNote(164.8f, kPlayButtonCs, settings);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_FALSE(host.timedOut);
  auto plays = testing::ReadPlays(outFile);
  // 18190 samples of two bytes make 36380 bytes, in a single play.
  ASSERT_EQ(Sizes(plays), std::vector<std::size_t>{36380});
  EXPECT_EQ(std::memcmp(plays[0].data(), expected.data(), 36380), 0);
  EXPECT_EQ(output->DeviceOpen(), 0);
  EXPECT_EQ(driver->PlayBusy(), 0);
}

TEST_F(EndToEndTest, FluteAndTamburaPlayToo) {
  StartInstant();
  settings.instrument = GAMASYNTH_INSTRUMENT_FLUTE;
  settings.tableFile = kBin + "/" + data_files::kFluteTables;
  driver->PlayNote(659.2f, kStepButtonCs, settings);
  driver->PlayDrone(kTamburaCs, settings);
  // The step button's note has 7717 samples after the same lead-in, 18740 bytes in all. The
  // tambura's 27562 samples are about 2.5 s, with no lead-in added.
  EXPECT_EQ(Sizes(testing::ReadPlays(outFile)),
            (std::vector<std::size_t>{2 * (1653 + 7717), 2 * 27562}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EndToEndTest, NoteWithoutItsDroneRecordingPlaysOverSilence) {
  StartInstant();
  settings.droneFile = folder.File(data_files::kDrones[0]);  // missing
  {
    // Relative names now resolve inside the temporary folder, so a recording lying where the tests
    // were started can't take the place of the missing one.
    testing::CurrentDirectory inFolder(folder.Path());  // no sil.wav here either
    driver->PlayNote(164.8f, kStepButtonCs, settings);
  }
  EXPECT_TRUE(host.messages.empty());
  auto plays = testing::ReadPlays(outFile);
  // The same length as with a recording: a missing drone shortens nothing.
  ASSERT_EQ(Sizes(plays), std::vector<std::size_t>{2 * (1653 + 7717)});
  // The lead-in is the drone alone: silence.
  EXPECT_TRUE(
      std::all_of(plays[0].begin(), plays[0].begin() + 2 * 1653, [](uint8_t b) { return b == 0; }));
}

TEST_F(EndToEndTest, NoteDuringAPlayCutsItAndPlaysInFull) {
  StartPaced();
  // The posted call runs inside the first PlayNote's wait, so the second note is nested in the
  // first and ends before the outer call returns.
  host.Post(300ms, [this] { driver->PlayNote(440.0f, kStepButtonCs, settings); });
  driver->PlayNote(220.0f, kPlayButtonCs, settings);
  EXPECT_FALSE(host.timedOut);
  EXPECT_TRUE(host.messages.empty());
  auto plays = testing::ReadPlays(outFile);
  ASSERT_EQ(plays.size(), 2u);
  // Some output proves that the first note had begun; at 22050 bytes a second, 300 ms is roughly
  // 6600 of its 36380 bytes.
  EXPECT_GT(plays[0].size(), 0u);
  EXPECT_LT(plays[0].size(), 36380u) << "the first note was not cut short";
  ASSERT_EQ(plays[1].size(), 2u * (1653 + 7717)) << "the second note is heard in full";
  // Both notes were rendered into the same buffer. It now holds the second one, so the outer call
  // wrote nothing there after its wait ended.
  EXPECT_EQ(std::memcmp(plays[1].data(), Rendered(), plays[1].size()), 0);
  EXPECT_EQ(output->DeviceOpen(), 0);
  // The outer call finishes last and must leave the busy state cleared, or later plays would be
  // taken for interruptions.
  EXPECT_EQ(driver->PlayBusy(), 0);
}

TEST_F(EndToEndTest, TamburaDuringAPlayStopsItAndPlaysNothing) {
  StartPaced();
  host.Post(300ms, [this] { driver->PlayDrone(kTamburaCs, settings); });
  auto start = std::chrono::steady_clock::now();
  driver->PlayNote(220.0f, kPlayButtonCs, settings);
  auto took = std::chrono::steady_clock::now() - start;
  // The full note lasts 18190 / 11025, about 1.65 s, so anything under 1.5 s means it was cut.
  EXPECT_LT(took, 1500ms) << "the note played to its end";
  auto plays = testing::ReadPlays(outFile);
  ASSERT_EQ(plays.size(), 1u) << "the tambura played";
  EXPECT_LT(plays[0].size(), 36380u);
  EXPECT_EQ(driver->PlayBusy(), 0);
}

TEST_F(EndToEndTest, EndingTheProgramInsideTheWait) {
  StartPaced();
  host.Post(200ms, [this] {
    // Playback stops before the buffers are released, since the device may still be reading from
    // them. All of this happens inside PlayNote's wait, so PlayNote returns to buffers that are
    // gone and must not use them.
    output->StopPlayback();
    output->ReleaseBuffers(output->MemStatus());
    host.quitting = true;
  });
  driver->PlayNote(220.0f, kPlayButtonCs, settings);
  EXPECT_FALSE(output->BuffersHeld());
  EXPECT_EQ(output->DeviceOpen(), 0);
  driver->PlayNote(220.0f, kPlayButtonCs, settings);  // a late event starts nothing
  // Neither the play that was cut nor the one attempted without buffers may show a box while the
  // program is ending.
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace nadavex
