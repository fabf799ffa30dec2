// nadavex-render end to end: the built tool, the real library and the data
// files in the program's folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_files.h"
#include "gamasynth.h"
#include "playback/edge_fades.h"
#include "render/render_engine.h"
#include "run_command.h"
#include "script_words.h"
#include "sound/living_tambura.h"
#include "sound/wav_file.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::CommandOptions;
using testing::CommandResult;
using testing::DroneWords;
using testing::Lines;
using testing::ListFolder;
using testing::NoteWords;
using testing::RunCommand;
using testing::TempFolder;

const std::string kRenderer = NADAVEX_TEST_RENDERER;
const std::string kBinDir = NADAVEX_TEST_BIN_DIR;

// Takes only the options, because the path of the built renderer goes in front here. Tests that
// run a copy of the renderer or a link to it call RunCommand themselves instead.
CommandResult Render(std::vector<std::string> args, const CommandOptions& options = {}) {
  args.insert(args.begin(), kRenderer);
  return RunCommand(args, options);
}

// A file that cannot be read gives an empty vector after a recorded failure, so the caller's
// comparison still runs and the missing value is not dereferenced. EXPECT is used because gtest's
// ASSERT macros return without a value and do not compile in a function that returns one.
std::vector<int16_t> Samples(const std::string& path) {
  auto wav = sounds::ReadWav16Mono(path);
  EXPECT_TRUE(wav.has_value()) << path << " is not a canonical 16-bit mono WAV file";
  if (!wav) return {};
  EXPECT_EQ(wav->sampleRate, GAMASYNTH_SAMPLE_RATE);
  return wav->samples;
}

// What the library itself renders for these phrases, in a child process so
// that its drone position starts at 0, as in a fresh renderer or program.
std::vector<int16_t> LibraryRender(const std::vector<std::vector<int32_t>>& phrases,
                                   const std::string& table, const std::string& drone,
                                   int32_t instrument, int32_t weight) {
  TempFolder dir;
  // The child's memory is its own after the fork, so the samples come back to the test through
  // this file.
  const std::string out = dir.File("samples");
  const pid_t pid = ::fork();
  // The child leaves by _exit on each path, so no destructor or exit handler inherited from the
  // test process runs in it. Its status says where it stopped: 1 the loader, 2 a render, 3 the
  // output file.
  if (pid == 0) {
    // Both constants count bytes, and a sample takes two, hence the halves.
    std::vector<int16_t> droneBuf(GAMASYNTH_DRONE_BUFFER_BYTES / 2);
    std::vector<int16_t> play(GAMASYNTH_PLAY_BUFFER_BYTES / 2);
    std::ofstream file(out, std::ios::binary);
    const std::string t = kBinDir + "/" + table;
    const std::string d = kBinDir + "/" + drone;
    if (rdtbsrbn16(t.c_str(), d.c_str(), reinterpret_cast<uint8_t*>(droneBuf.data()), instrument,
                   0) != 0) {
      ::_exit(1);
    }
    // The phrases share one process and one loaded drone, so the library's state carries over from
    // one to the next. The play buffer is reused, so each phrase is written out before the next
    // one overwrites it.
    for (const auto& script : phrases) {
      const int32_t n = dwrbin32(script.data(), play.data(), GAMASYNTH_PLAY_BUDGET_BYTES,
                                 droneBuf.data(), GAMASYNTH_SAMPLE_RATE, instrument, weight, 0);
      // A negative result is an error code. Otherwise it counts samples, which the write below
      // doubles into bytes.
      if (n < 0) ::_exit(2);
      file.write(reinterpret_cast<const char*>(play.data()), static_cast<std::streamsize>(n) * 2);
    }
    // The stream has to be closed by hand: _exit runs no destructor, so samples still in its
    // buffer would be lost. Closing first also lets the status below include a failure of that
    // last flush.
    file.close();
    ::_exit(file ? 0 : 3);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "reference render failed";
  std::ifstream file(out, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// What the program queues for a play the library rendered as `raw`.
std::vector<int16_t> Faded(std::vector<int16_t> raw) {
  // The argument is a copy, so fading it leaves the caller's samples as they were.
  ApplyEdgeFades(raw);
  return raw;
}

// The scripts are written out here from the program's tables (frequencies,
// table sets, weights, files), not taken from the tool's own code.
struct NoteCase {
  // The arguments of one run without -o, which the test appends. The table and drone are bare file
  // names that LibraryRender looks up in the build's program folder.
  std::vector<std::string> args;
  std::vector<int32_t> script;
  const char* table;
  const char* drone;
  int32_t instrument;
  int32_t weight;
};

TEST(RenderCli, NotesAreTheLibrarysOutputForTheProgramsScript) {
  // The second word given to NoteWords is the pitch in tenths of a hertz and the third the length
  // in centiseconds. For pa over E it is 164.8 Hz times 3/2, or 247.2 Hz, written 2472; upper-sa
  // over G doubles 196.0 Hz to 3920. The last number of a case is the drone's weight: 4 for
  // medium, 8 for high and 0 when --drone is not given. The last case passes no options and so
  // pins the defaults: sruthi E, veena, sa, 150 centiseconds.
  const NoteCase cases[] = {
      {{"--sruthi", "E", "--instrument", "veena", "--note", "pa", "--drone", "medium"},
       NoteWords(2, 2472, 150),
       data_files::kVeenaTables,
       data_files::kDrones[2],
       1,
       4},
      {{"--sruthi", "C", "--instrument", "flute", "--note", "ga", "--drone", "high"},
       NoteWords(3, 6540, 150),
       data_files::kFluteTables,
       data_files::kDrones[0],
       4,
       8},
      {{"--sruthi", "G", "--note", "upper-sa", "--duration", "70"},
       NoteWords(3, 3920, 70),
       data_files::kVeenaTables,
       data_files::kDrones[4],
       1,
       0},
      {{"--sruthi", "F", "--note", "ma", "--drone", "high"},
       NoteWords(1, 2328, 150),
       data_files::kVeenaTables,
       data_files::kDrones[3],
       1,
       8},
      {{}, NoteWords(0, 1648, 150), data_files::kVeenaTables, data_files::kDrones[2], 1, 0},
  };
  for (const NoteCase& k : cases) {
    // A new folder for each case, so a file left by an earlier run cannot stand in for one that
    // was not written.
    TempFolder dir;
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"-o", dir.File("n.wav")});
    const CommandResult r = Render(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The size check below rounds the lead-in and the note down separately. For 150 centiseconds
    // that is 11025 * 15 / 100 = 1653 and 11025 * 150 / 100 = 16537, together 18190 samples. It
    // also stops an empty reference from matching an empty track.
    const std::vector<int16_t> expected =
        LibraryRender({k.script}, k.table, k.drone, k.instrument, k.weight);
    // 0.15 s lead-in plus the note.
    EXPECT_EQ(expected.size(), 1653u + 11025u * static_cast<uint32_t>(k.script[5]) / 100);
    EXPECT_EQ(Samples(dir.File("n.wav")), Faded(expected)) << ::testing::PrintToString(k.args);
  }
}

// Each note of a phrase is one play of the note renderer: the library's
// render of the note alone (no lead-in rest, the drone's weight 0), its
// edges faded as every play's; the notes follow the lead-in back to back.
TEST(RenderCli, APhrasesNotesAreTheLibrarysNotesEachFadedAsAPlay) {
  TempFolder dir;
  // The five notes cover three octaves: the comma puts P below the Sa and the apostrophe puts D2
  // above its octave. Over 164.8 Hz, P, is 3/4 of it, or 123.6 Hz, and D2' is 10/3 of it, or 549.3
  // Hz.
  const CommandResult r = Render({"--raga", "Mohanam", "--phrase", "S R2 G3 P, D2'", "--note-cs",
                                  "30", "-o", dir.File("p.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<int16_t> track = Samples(dir.File("p.wav"));
  // Set and pitch word of each note over sruthi E's 164.8 Hz.
  const std::vector<std::pair<int32_t, int32_t>> notes = {
      {0, 1648}, {0, 1854}, {1, 2060}, {0, 1236}, {4, 5493}};
  // The lead-in is 1653 plain zeros, 0.15 s with no drone under it, and is not part of any note's
  // fade.
  std::vector<int16_t> expected(1653, 0);
  for (const auto& [set, word] : notes) {
    // Each note gets a script and a child process of its own, so nothing in the library carries
    // over from the note before.
    const std::vector<int16_t> note = Faded(LibraryRender(
        {{GAMASYNTH_NOTE(1), set, word, 30, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END}},
        data_files::kVeenaTables, data_files::kSilence, 1, 0));
    // 30 centiseconds are 3307.5 samples, rounded down for each note. Five notes therefore add
    // 16535 samples, two fewer than a single note of 150 centiseconds would.
    EXPECT_EQ(note.size(), 3307u);
    expected.insert(expected.end(), note.begin(), note.end());
  }
  EXPECT_EQ(track, expected);
}

TEST(RenderCli, ANoteLongerThanThePlayBufferIsCutThereAndSaysSo) {
  TempFolder dir;
  // The note is given here as a frequency, 251.8, which becomes the pitch word 2518. Uncut, the
  // play would be 1653 + 110250 = 111903 samples, more than twice what the buffer holds.
  const CommandResult r =
      Render({"--note", "251.8", "--duration", "1000", "--drone", "high", "-o", dir.File("l.wav")});
  // A cut note is still a success: the status stays 0 and only the notice on standard error tells
  // of it. The 4.54 s in it are 50000 samples at 11025 a second, 4.535 s before rounding.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            "nadavex-render: the note was cut at 4.54 s, the end of the program's play buffer, "
            "as the program plays it\n");
  const auto expected = LibraryRender({NoteWords(2, 2518, 1000)}, data_files::kVeenaTables,
                                      data_files::kDrones[2], 1, 8);
  EXPECT_EQ(expected.size(), 50000u);
  EXPECT_EQ(Samples(dir.File("l.wav")), Faded(expected));
}

TEST(RenderCli, TheDefaultTamburaIsThePlayTamburaButton) {
  TempFolder dir;
  // With neither --seconds nor a retuned Sa the length is 250 centiseconds, the same single rest
  // the button's script holds.
  const CommandResult r = Render({"--tambura", "--sruthi", "D", "-o", dir.File("t.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Samples(dir.File("t.wav")),
            Faded(LibraryRender({DroneWords(250)}, data_files::kVeenaTables, data_files::kDrones[1],
                                1, GAMASYNTH_TAMBURA_WEIGHT)));
}

// Up to one cycle the track is the drone recording itself, mixed at Play
// Tambura's weight, every sample; its first 2.5 s are what Play Tambura plays.
TEST(RenderCli, AFourSecondTamburaIsTheRecording) {
  TempFolder dir;
  const CommandResult r =
      Render({"--tambura", "--sruthi", "D", "--seconds", "4", "-o", dir.File("cycle.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<int16_t> track = Samples(dir.File("cycle.wav"));
  // The recording is read straight from its WAV file, so the expected track does not depend on the
  // library's own loading or mixing.
  const auto drone = sounds::ReadWav16Mono(kBinDir + "/" + data_files::kDrones[1]);
  ASSERT_TRUE(drone.has_value());
  // Four seconds are 44100 samples. The recording must be just as long, which also keeps the loop
  // below inside both vectors.
  ASSERT_EQ(track.size(), drone->samples.size());
  std::vector<int16_t> mixed(track.size());
  for (std::size_t i = 0; i < track.size(); ++i) {
    // The product is computed as int, so 9 * 32767 = 294903 does not overflow, and the division
    // drops the fraction toward zero: 100 becomes 47 and -100 becomes -47. Rounding in any other
    // way would differ in single samples.
    mixed[i] = static_cast<int16_t>(9 * drone->samples[i] / 19);
  }
  // Faded in and out as one play, like every play of the program.
  const std::vector<int16_t> expected = Faded(mixed);
  // Comparing one by one stops at the first difference and names its index, where comparing the
  // vectors would print tens of thousands of values.
  for (std::size_t i = 0; i < track.size(); ++i) {
    ASSERT_EQ(track[i], expected[i]) << "sample " << i;
  }
  // Its first 2.5 s, up to Play Tambura's release, are what that plays.
  const auto button = Faded(LibraryRender({DroneWords(250)}, data_files::kVeenaTables,
                                          data_files::kDrones[1], 1, GAMASYNTH_TAMBURA_WEIGHT));
  // The end of the button's play is left out because it is already fading at 2.5 s, while the
  // longer track goes on at full level there.
  EXPECT_TRUE(std::equal(button.begin(), button.end() - kFadeOutSamples, track.begin()));
}

// Longer, or at a Sa of the singer's own, it is the living drone at that
// Sa, mixed by the library's formula at Play Tambura's weight, its last
// second faded out.
TEST(RenderCli, ALongOrRetunedTamburaIsTheLivingDrone) {
  // The Sa in hertz after any shift in cents, and the length of the track. 20.5 s are 226012.5
  // samples, rounded down to 226012; the case without --seconds gets the default 2.5 s, or 27562.
  struct Case {
    std::vector<std::string> args;
    double sa;
    std::size_t samples;
  };
  // A shift of c cents multiplies the Sa by 2 to the power c / 1200, so -50 cents turn 196.0 Hz
  // into about 190.4 Hz. That negative value is passed in the joined form --cents=-50.
  const Case cases[] = {
      {{"--sruthi", "D", "--seconds", "20.5"}, 146.8, 226012},
      {{"--sa", "138.6", "--cents", "10"}, 138.6 * std::pow(2.0, 10 / 1200.0), 27562},
      {{"--sruthi", "G", "--cents=-50", "--seconds", "5"},
       196.0 * std::pow(2.0, -50 / 1200.0),
       55125},
  };
  for (const Case& k : cases) {
    TempFolder dir;
    std::vector<std::string> args = {"--tambura"};
    args.insert(args.end(), k.args.begin(), k.args.end());
    args.insert(args.end(), {"-o", dir.File("living.wav")});
    const CommandResult r = Render(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<int16_t> track = Samples(dir.File("living.wav"));
    ASSERT_EQ(track.size(), k.samples);
    std::vector<int16_t> expected(k.samples);
    // The same Sa and seed must give the same samples here as in the tool. A generator that drew
    // on the clock or another outside source could not be compared this way.
    sounds::LivingTambura(k.sa, render::kLivingTamburaSeed).Render(expected.data(), k.samples);
    // The first sample of the closing fade. Up to it the match is exact, so the two parts are
    // checked by different rules.
    const std::size_t fadeFrom =
        k.samples -
        static_cast<std::size_t>(render::LivingFadeOutSamples(static_cast<int64_t>(k.samples)));
    for (std::size_t i = 0; i < fadeFrom; ++i) {
      ASSERT_EQ(track[i], static_cast<int16_t>(9 * expected[i] / 19)) << "sample " << i;
    }
    // Inside the fade only a bound is checked: no sample may be louder than the unfaded mix, give
    // or take one step for rounding. The curve itself is left open, apart from having to end at 0.
    for (std::size_t i = fadeFrom; i < k.samples; ++i) {
      ASSERT_LE(std::abs(track[i]), std::abs(9 * expected[i] / 19) + 1) << "sample " << i;
    }
    EXPECT_EQ(track.back(), 0);
  }
}

// Another tuning, cycle or jawari is the living drone of that setup, even
// for Play Tambura's length.
TEST(RenderCli, ATamburaOfAnotherSetupIsTheLivingDroneOfThatSetup) {
  TempFolder dir;
  const CommandResult r = Render({"--tambura", "--sruthi", "D", "--tuning", "ni", "--cycle-seconds",
                                  "3", "--jawari", "20", "-o", dir.File("ni.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<int16_t> track = Samples(dir.File("ni.wav"));
  ASSERT_EQ(track.size(), 27562u);
  // Only the three fields named on the command line are set. The others keep their defaults, so
  // the tool has to leave them at their defaults too.
  sounds::TamburaSetup setup;
  setup.tuning = sounds::TamburaTuning::kNi;
  setup.cycleSeconds = 3.0;
  setup.jawari = 20;
  std::vector<int16_t> expected(track.size());
  sounds::LivingTambura(146.8, render::kLivingTamburaSeed, setup)
      .Render(expected.data(), expected.size());
  // The same split as for the default setup: exact up to the fade, and after it only the final
  // zero is checked.
  const std::size_t fadeFrom =
      track.size() -
      static_cast<std::size_t>(render::LivingFadeOutSamples(static_cast<int64_t>(track.size())));
  for (std::size_t i = 0; i < fadeFrom; ++i) {
    ASSERT_EQ(track[i], static_cast<int16_t>(9 * expected[i] / 19)) << "sample " << i;
  }
  EXPECT_EQ(track.back(), 0);
}

// The other tests read the files with the project's own reader, which could share a mistake with
// its writer. Here a separate program reads the header.
TEST(RenderCli, SoxReadsTheHeader) {
  if (!testing::HaveProgram("soxi")) GTEST_SKIP() << "soxi (sox) is not installed";
  TempFolder dir;
  const std::string path = dir.File("pa.wav");
  ASSERT_EQ(Render({"--note", "pa", "--drone", "medium", "-o", path}).exitCode, 0);
  struct Query {
    const char* flag;
    const char* value;
  };
  // soxi answers one question per flag, with the value on a line of its own. The 18190 samples are
  // the lead-in's 1653 and the 16537 of the default 150 centiseconds.
  for (const Query& q :
       {Query{"-c", "1"}, Query{"-r", "11025"}, Query{"-b", "16"}, Query{"-s", "18190"},
        Query{"-t", "wav"}, Query{"-e", "Signed Integer PCM"}}) {
    const CommandResult r = RunCommand({"soxi", q.flag, path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(q.value) + "\n") << "soxi " << q.flag;
  }
}

TEST(RenderCli, BadArgumentsGiveOneLineAndStatus2AndNoFile) {
  // Some cases hold a bad value or an unknown word. Others are refused only for their company:
  // --seconds belongs to the tambura, --duration and --instrument to a note, and --sruthi may be
  // given once. The number 1e2 is refused for its form, and 0.005 s is less than one centisecond.
  const std::vector<std::vector<std::string>> cases = {
      {"--sruthi", "H"},
      {"--note", "xx"},
      {"--drone", "2"},
      {"--seconds", "5"},
      {"--tambura", "--duration", "100"},
      {"--frequency", "3"},
      {"stray"},
      {"--tambura", "--instrument", "flute"},
      {"--sruthi", "C", "--sruthi", "D"},
      {"--tambura", "--seconds", "0.005"},
      {"--tambura", "--sa", "1e2"},
  };
  for (const auto& args : cases) {
    TempFolder dir;
    std::vector<std::string> full = args;
    // A usable output is named in each case, so the refusal can only come from the arguments under
    // test, and the folder shows whether a file was created before they were checked.
    full.insert(full.end(), {"-o", dir.File("x.wav")});
    const CommandResult r = Render(full);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("nadavex-render: ")) << lines[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ListFolder(dir.Path()), "");
  }
  // No arguments at all would describe the default note, so the missing -o is the one thing left
  // to complain of.
  const CommandResult none = Render({});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err, "nadavex-render: no output file: give -o FILE.wav\n");
}

TEST(RenderCli, AnUnwritableOutputIsAClearErrorAndLeavesNothing) {
  TempFolder dir;
  const std::string path = dir.File("no-such-folder/x.wav");
  const CommandResult r = Render({"-o", path});
  // Status 1 stands for a run that failed, while status 2 is kept for arguments that are refused.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "nadavex-render: cannot write " + path + ": No such file or directory\n");
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

// Past a file-size limit the write fails (SIGXFSZ is not left to end the
// renderer) and is reported like any other failed write.
TEST(RenderCli, AWriteThatFailsHalfwayLeavesNoPartialFile) {
  TempFolder dir;
  // The output name already holds a file, so the test also shows that a failed render does not
  // cost the user the earlier take.
  std::ofstream(dir.File("old.wav")) << "previous take";
  CommandOptions limited;
  // Sixty seconds need 60 * 11025 * 2 = 1323000 bytes of samples, so the limit is reached well
  // before the end.
  limited.fileSizeLimit = 200000;  // about 9 s of the 60 asked
  const CommandResult r =
      Render({"--tambura", "--seconds", "60", "-o", dir.File("old.wav")}, limited);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "nadavex-render: cannot write " + dir.File("old.wav") + ": File too large\n");
  // The old name alone must be left. A partial file under any other name in the folder would show
  // up in this listing.
  EXPECT_EQ(ListFolder(dir.Path()), "old.wav");
  std::ifstream old(dir.File("old.wav"));
  // The empty braces make the end iterator, so the whole file is read and compared with its old
  // text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "previous take");
}

TEST(RenderCli, FindsItsFilesThroughALinkFromAnyFolder) {
  TempFolder links;
  TempFolder work;
  // Only the link stands in this folder, with no library or tables beside it. The renderer has to
  // look next to the file the link leads to, not next to the name it was started by.
  std::filesystem::create_symlink(kRenderer, links.File("nadavex-render"));
  CommandOptions elsewhere;
  // The relative output name must be taken from the working directory, which is neither the link's
  // folder nor the program's.
  elsewhere.workingDir = work.Path().string();
  const CommandResult r =
      RunCommand({links.File("nadavex-render"), "--tambura", "-o", "rel.wav"}, elsewhere);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Samples(work.File("rel.wav")).size(), 27562u);
}

TEST(RenderCli, AMissingLibraryOrDataFileIsNamedAndLeavesNothing) {
  TempFolder folder;
  TempFolder out;
  // A copy and not a link, so this folder becomes the renderer's own and holds just what the test
  // puts there.
  std::filesystem::copy_file(kRenderer, folder.File("nadavex-render"));
  CommandResult r = RunCommand({folder.File("nadavex-render"), "-o", out.File("x.wav")});
  EXPECT_EQ(r.exitCode, 1);
  // Only the start is compared, up to the library's path. The reason after it is left open.
  EXPECT_TRUE(r.err.starts_with("nadavex-render: Unable to load the synthesis library " +
                                folder.File("libgamasynth.so") + ": "))
      << r.err;

  // With the library in place the run gets one step further and stops at the tables, which shows
  // the order of the checks.
  std::filesystem::copy_file(kBinDir + "/libgamasynth.so", folder.File("libgamasynth.so"));
  r = RunCommand({folder.File("nadavex-render"), "-o", out.File("x.wav")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "nadavex-render: cannot open the wave tables " +
                       folder.File(data_files::kVeenaTables) + ": No such file or directory\n");
  EXPECT_EQ(ListFolder(out.Path()), "");
}

// As in the program: without its sruthi's drone recording a note plays over
// sil.wav, while the tambura alone is refused and leaves nothing.
TEST(RenderCli, ANoteWithoutItsDroneRecordingPlaysOverSilence) {
  TempFolder folder;
  TempFolder out;
  // All that a veena note needs except the recording of its sruthi, which is E by default.
  for (const char* name :
       {"nadavex-render", "libgamasynth.so", data_files::kVeenaTables, data_files::kSilence}) {
    std::filesystem::copy_file(kBinDir + "/" + name, folder.File(name));
  }
  // The copy has to be executable for its owner, whatever mode came with the built file.
  std::filesystem::permissions(folder.File("nadavex-render"), std::filesystem::perms::owner_all);
  CommandResult r =
      RunCommand({folder.File("nadavex-render"), "--drone", "high", "-o", out.File("n.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Weight 8 from --drone high still applies: only the recording is replaced, not the mix. That
  // matters to the samples because the note is scaled by the same weight.
  EXPECT_EQ(Samples(out.File("n.wav")),
            Faded(LibraryRender({NoteWords(0, 1648, 150)}, data_files::kVeenaTables,
                                data_files::kSilence, 1, 8)));

  r = RunCommand({folder.File("nadavex-render"), "--tambura", "-o", out.File("t.wav")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "nadavex-render: cannot open the drone recording " +
                       folder.File(data_files::kDrones[2]) + ": No such file or directory\n");
  // The earlier note is still the only file, so the refused tambura created nothing.
  EXPECT_EQ(ListFolder(out.Path()), "n.wav");
}

TEST(RenderCli, HelpAndVersionPrintAndSucceed) {
  CommandResult r = Render({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  // Only the two ends of the help are fixed, so its options can be reworded freely. The version
  // line below has to match in full.
  EXPECT_TRUE(r.out.starts_with("Usage: nadavex-render")) << r.out;
  EXPECT_TRUE(r.out.ends_with("\nReport problems: " NADAVEX_TEST_ISSUE_TRACKER "\n")) << r.out;
  r = Render({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "nadavex-render " NADAVEX_TEST_VERSION "\n");
}

// The program's copy of the library's rest mix, against the library at
// every weight a play uses and at both ends of the range.
TEST(RenderCli, RestSamplesAreTheLibrarysMixOfTheDrone) {
  const auto drone = sounds::ReadWav16Mono(kBinDir + "/" + data_files::kDrones[1]);
  ASSERT_TRUE(drone.has_value());
  for (int32_t weight :
       {GAMASYNTH_MIN_WEIGHT, 4, 8, GAMASYNTH_TAMBURA_WEIGHT, GAMASYNTH_MAX_WEIGHT}) {
    // The raw render is compared here, without Faded, because RestSampleOf covers the mix alone.
    const std::vector<int16_t> rest = LibraryRender({DroneWords(100)}, data_files::kVeenaTables,
                                                    data_files::kDrones[1], 1, weight);
    // An empty reference would skip the loop and let the test pass without comparing anything.
    ASSERT_FALSE(rest.empty());
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // One second is 11025 samples, less than the recording's four seconds. The remainder keeps
      // the index valid if a longer rest is put here.
      ASSERT_EQ(rest[i], RestSampleOf(weight, drone->samples[i % drone->samples.size()]))
          << "weight " << weight << ", sample " << i;
    }
  }
}

// A full disk or a closed pipe must not pass for a shown text.
TEST(RenderCli, HelpAndVersionThatCannotBeWrittenFailWithTheReason) {
  for (const char* option : {"--help", "--version"}) {
    // The shell sets up the redirection and is then replaced by the renderer, so the status and
    // message are the renderer's own. Its path arrives as $0 and the option as $1, which avoids
    // quoting them inside the script. Writing to /dev/full fails with the error for a full disk.
    const CommandResult r =
        RunCommand({"sh", "-c", "exec \"$0\" \"$1\" >/dev/full", kRenderer, option});
    EXPECT_EQ(r.exitCode, 1) << option;
    EXPECT_EQ(r.err, "nadavex-render: cannot write to standard output: No space left on device\n")
        << option;
  }
}

}  // namespace
}  // namespace nadavex
