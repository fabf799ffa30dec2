/*
 * Runs the real PlayDriver and AudioOutput over a fake device, synthesizer and host, and checks
 * what a request renders, queues, shows and leaves behind. A request passes the checks of its
 * settings and files, then the library's loading and rendering, then the device, and ends in the
 * host's wait. That wait is where time passes: a callback there finishes the buffer, makes another
 * request or starts quitting. A request made inside it stops the sound at once and returns, and
 * the outer call plays what is still pending once its own wait has unwound.
 */
#include "playback/play_driver.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "case_names.h"
#include "data_files.h"
#include "playback/device_codes.h"
#include "playback/heap_memory_blocks.h"
#include "playback/posix/safe_file_len.h"
#include "script_words.h"
#include "support/fake_device.h"
#include "support/fake_host.h"
#include "support/fake_synth.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using testing::CurrentDirectory;
using testing::DroneWords;
using testing::FakeDevice;
using testing::FakeHost;
using testing::FakeSynth;
using testing::NoteWords;
using testing::TempFolder;
using Message = FakeHost::Message;
using Messages = std::vector<Message>;
using Strings = std::vector<std::string>;
using Words = std::vector<int32_t>;

// A driver over fakes, in a folder of its own that holds a wave-table file,
// the sruthi's drone and sil.wav; each wait of the host plays the queued
// buffer to its end unless a test scripts it otherwise.
class PlayDriverTest : public ::testing::Test {
 public:
  // The members are built before this body runs, so the driver already holds its references to the
  // fakes, and the files are written into what is by then the current directory.
  PlayDriverTest() {
    settings.instrument = 1;
    settings.droneVol = 0;
    settings.tableFile = folder.WriteFile(data_files::kVeenaTables, 100);
    settings.droneFile = folder.WriteFile(data_files::kDrones[2], 2000);
    folder.WriteFile(data_files::kSilence, 2000, '\0');
    // Runs on a wait for which onWait has no entry left. A test that replaces it must end the wait
    // in some other way, by finishing the buffer or by quitting.
    host.idleWait = [this] { device.FinishBuffer(); };
    // EXPECT rather than ASSERT, since the ASSERT macros return from the enclosing function and do
    // not compile in a constructor.
    EXPECT_EQ(output.AllocateBuffers(), 1);
  }

  // True for an attempt to open as well as for a success: the fake records the call even when
  // openResult refuses it. The answer covers every call since the record was last cleared.
  bool Opened() const {
    return std::find(device.calls.begin(), device.calls.end(), "open") != device.calls.end();
  }
  // The state each request has to leave, played or refused: the driver accepts the next one and
  // the device is closed, so other programs can have it.
  void ExpectIdle() const {
    EXPECT_EQ(driver.PlayBusy(), 0);
    EXPECT_EQ(output.DeviceOpen(), 0);
  }

  // The order of these members matters, as they are built from top to bottom and destroyed in
  // reverse. The directory needs the folder's path, the output keeps the device, memory and host,
  // and the driver keeps the output, synthesizer and host. The bare file names used by the tests
  // resolve through inFolder.
  TempFolder folder;
  CurrentDirectory inFolder{folder.Path()};
  FakeDevice device;
  HeapMemoryBlocks memory;
  FakeHost host;
  FakeSynth synth;
  AudioOutput output{device, memory, host};
  PlayDriver driver{output, synth, host};
  PlaySettings settings;
};

struct NoteCase {
  int32_t instrument;
  float freq;
  int16_t dur;
  // The whole expected script, not only the words that vary, so a changed fixed word fails too.
  Words script;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
  *os << "instrument " << c.instrument << " at " << c.freq << " Hz for " << c.dur;
}

class NoteScriptTest : public PlayDriverTest, public ::testing::WithParamInterface<NoteCase> {};

// Compares the script twice: as the driver keeps it after the play, and as the synthesizer
// received it. The second check catches a script changed or replaced between writing and
// rendering.
TEST_P(NoteScriptTest, WritesTheScriptAndRendersIt) {
  settings.instrument = GetParam().instrument;
  driver.PlayNote(GetParam().freq, GetParam().dur, settings);
  Words written(driver.NoteScript().begin(), driver.NoteScript().end());
  EXPECT_EQ(written, GetParam().script);
  ASSERT_EQ(synth.renders.size(), 1u);
  EXPECT_EQ(synth.renders[0].script, GetParam().script);
}

// The first word given to NoteWords is the table set. On the veena 164.8 Hz takes set 0 and 392 Hz
// set 3, being above 320 and not above 400. Instrument 4 gets set 3 at 659.2 Hz, where the veena
// would get 4.
INSTANTIATE_TEST_SUITE_P(Examples, NoteScriptTest,
                         ::testing::Values(NoteCase{1, 164.8f, 150, NoteWords(0, 1648, 150)},
                                           NoteCase{4, 659.2f, 70, NoteWords(3, 6592, 70)},
                                           NoteCase{1, 392.0f, 150, NoteWords(3, 3920, 150)},
                                           NoteCase{1, 130.25f, 70, NoteWords(0, 1302, 70)},
                                           NoteCase{1, 130.75f, 70, NoteWords(0, 1308, 70)},
                                           // A negative frequency goes to the library unchanged.
                                           NoteCase{1, -13.2f, 70, NoteWords(0, -132, 70)}),
                         ::nadavex::testing::PrintedCaseName());

// Follows one note through every stage. The renderer answers in 16-bit samples and the device is
// given bytes, so 18190 samples must be queued as 36380 bytes. Reset and close come after the
// wait, and the arrow returns last.
TEST_F(PlayDriverTest, NotePlayLoadsRendersQueuesAndWaitsForTheEnd) {
  settings.droneVol = 8;
  synth.renderResult = 18190;
  driver.PlayNote(164.8f, 150, settings);

  ASSERT_EQ(synth.loads.size(), 1u);
  EXPECT_EQ(synth.loads[0].table, settings.tableFile);
  EXPECT_EQ(synth.loads[0].drone, settings.droneFile);
  EXPECT_EQ(synth.loads[0].droneBuf, output.DroneBuffer());
  EXPECT_EQ(synth.loads[0].instrument, 1);
  EXPECT_EQ(synth.loads[0].debug, 0);
  ASSERT_EQ(synth.renders.size(), 1u);
  const FakeSynth::Render& render = synth.renders[0];
  // The library renders straight into the buffer that is queued below, with no copy between them,
  // so both checks name PlayBufferA.
  EXPECT_EQ(render.outBuf, reinterpret_cast<int16_t*>(output.PlayBufferA()));
  EXPECT_EQ(render.outBytes, GAMASYNTH_PLAY_BUDGET_BYTES);
  EXPECT_EQ(render.droneBuf, reinterpret_cast<int16_t*>(output.DroneBuffer()));
  EXPECT_EQ(render.rate, GAMASYNTH_SAMPLE_RATE);
  EXPECT_EQ(render.instrument, 1);
  EXPECT_EQ(render.weight, 8);
  EXPECT_EQ(render.debug, 0);

  EXPECT_EQ(device.writtenData, output.PlayBufferA());
  EXPECT_EQ(device.writtenBytes, 36380u);
  EXPECT_EQ(device.calls, (Strings{"open", "prepare", "write", "reset", "close"}));
  EXPECT_EQ(host.events, (Strings{"busy", "wait", "arrow"}));
  EXPECT_TRUE(host.messages.empty());
  ExpectIdle();
}

// The device gets the library's render with its edges faded: the fake
// renders the ramp 0, 1, 2 ... 999.
TEST_F(PlayDriverTest, TheQueuedSamplesAreTheRenderWithItsEdgesFaded) {
  // 5000 samples leave room for both fades with an untouched middle: the first 55 samples rise in
  // steps of 1/56 and the last 1100 fall in steps of 1/1101.
  synth.renderResult = 5000;
  for (bool tambura : {false, true}) {
    if (tambura) {
      driver.PlayDrone(250, settings);
    } else {
      driver.PlayNote(164.8f, 150, settings);
    }
    // Has to stop the test on a mismatch, because the memcpy below reads 10000 bytes whatever the
    // size is.
    ASSERT_EQ(device.writtenCopy.size(), 10000u);
    std::vector<int16_t> queued(5000);
    std::memcpy(queued.data(), device.writtenCopy.data(), 10000);
    EXPECT_EQ(queued[1], 0);        // 1 * 2 / 56
    EXPECT_EQ(queued[54], 53);      // 54 * 55 / 56
    EXPECT_EQ(queued[3900], 3896);  // 3900 * 1100 / 1101
    EXPECT_EQ(queued[4998], 9);     // 4998 * 2 / 1101
    // The exact value is 4.54, so the fade cuts the fraction off; rounding to nearest would give
    // 5.
    EXPECT_EQ(queued[4999], 4);     // 4999 * 1 / 1101
    // Samples 55 and 3899 are the last neighbours of the fades that keep their value: 55 would be
    // scaled by 56/56, and the fall begins at 3900.
    for (int i = 55; i < 3900; ++i) ASSERT_EQ(queued[static_cast<std::size_t>(i)], i);
  }
}

// The renderer's count says how much of the play buffer is queued. A count
// that fills the buffer plays it all; one past its end plays nothing, with
// no message, and leaves the buffer unshaped: nothing past it was touched.
TEST_F(PlayDriverTest, ACountPastThePlayBufferIsNeitherShapedNorQueued) {
  // Half the buffer's bytes is its size in samples, the largest count that may be queued.
  synth.renderResult = kPlayBufferBytes / 2;
  driver.PlayNote(164.8f, 150, settings);
  EXPECT_EQ(device.writtenBytes, static_cast<uint32_t>(kPlayBufferBytes));

  // Clears the recorded calls in place, so that Opened() speaks of the second play only. The
  // output refers to this same object and needs no rebuilding.
  device = FakeDevice{};
  synth.renderResult = kPlayBufferBytes / 2 + 1;
  driver.PlayNote(164.8f, 150, settings);
  EXPECT_FALSE(Opened());
  EXPECT_TRUE(host.messages.empty());
  ExpectIdle();
  // The fake rendered its ramp up to the library's limit of 50000 samples;
  // a fade-out would have scaled the last of them.
  const auto* play = reinterpret_cast<const int16_t*>(output.PlayBufferA());
  // The ramp is held in 16 bits and wraps, hence the cast: 49800 is stored as -15736.
  for (int i = 49800; i <= 50000; ++i) ASSERT_EQ(play[i], static_cast<int16_t>(i)) << i;
}

TEST_F(PlayDriverTest, WaitEndsOnlyWhenTheBufferIsDone) {
  // Each entry serves one wait and does nothing, so the driver has to wait again. The third wait
  // falls to idleWait, which finishes the buffer: three waits in all.
  host.onWait = {[] {}, [] {}};  // two events that do not end the sound
  driver.PlayNote(200.0f, 70, settings);
  EXPECT_EQ(host.waits, 3);
}

TEST_F(PlayDriverTest, TamburaPlaysTheDroneAloneAtWeightNine) {
  // Set to 0 to show that the tambura's weight does not come from the volume. The check further
  // down that it is still 0 shows that the fixed weight is not written back into the caller's
  // settings.
  settings.droneVol = 0;
  driver.PlayDrone(250, settings);
  Words written(driver.DroneScript().begin(), driver.DroneScript().end());
  EXPECT_EQ(written, DroneWords(250));
  ASSERT_EQ(synth.renders.size(), 1u);
  EXPECT_EQ(synth.renders[0].script, DroneWords(250));
  EXPECT_EQ(synth.renders[0].weight, GAMASYNTH_TAMBURA_WEIGHT);
  EXPECT_EQ(settings.droneVol, 0);
  EXPECT_EQ(host.events, (Strings{"wait"})) << "no pointer change";
  ExpectIdle();
}

// Only the upper end is limited: 25 becomes 20, while -3 reaches the renderer as it is.
TEST_F(PlayDriverTest, WeightAboveTwentyIsRenderedAsTwentyAndBelowZeroPassesOn) {
  settings.droneVol = 25;
  driver.PlayNote(300.0f, 70, settings);
  settings.droneVol = -3;
  driver.PlayNote(300.0f, 70, settings);
  ASSERT_EQ(synth.renders.size(), 2u);
  EXPECT_EQ(synth.renders[0].weight, 20);
  EXPECT_EQ(synth.renders[1].weight, -3);
}

// Every refusal: its message and title, nothing played, idle afterwards, and
// the next request served normally.
struct RefusalCase {
  const char* name;
  // A plain function pointer, which works because the lambdas in the table capture nothing. They
  // reach the fixture through their arguments, so the members they use have to be public.
  void (*arrange)(PlayDriverTest& t, PlaySettings& s, FakeSynth& synth, FakeDevice& device);
  bool drone;  // a tambura request rather than a note
  // Text, then title. Codes appear in the text as the driver reports them: a renderer result of -1
  // shows as "playbytes -2", since the count is doubled into bytes before it is judged.
  Message message;
  // Whether the request gets as far as the library's loader. A bad instrument, a missing file or
  // an unbound library stops it earlier.
  bool loads;
  // Whether opening the device is attempted. It comes after rendering, so a renderer code leaves
  // the device untouched.
  bool opens;
};

class RefusalTest : public PlayDriverTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ShowsItsMessageAndLeavesTheDriverIdle) {
  // Copied before arrange runs, because arrange may spoil the settings and the second request
  // needs working ones.
  PlaySettings good = settings;
  GetParam().arrange(*this, settings, synth, device);
  if (GetParam().drone) {
    driver.PlayDrone(250, settings);
  } else {
    driver.PlayNote(220.0f, 70, settings);
  }
  // Compares the full list, so a second message for the same refusal fails as well.
  EXPECT_EQ(host.messages, Messages{GetParam().message});
  EXPECT_EQ(synth.loads.size(), GetParam().loads ? 1u : 0u);
  EXPECT_EQ(Opened(), GetParam().opens);
  EXPECT_EQ(host.waits, 0);
  ExpectIdle();

  // The next request plays normally.
  synth = FakeSynth{};
  // Only the open result is put back, as no case changes another device result. The synthesizer is
  // replaced whole, which also empties its records, so the single render counted below belongs to
  // the second request.
  device.openResult = kDeviceOk;
  host.messages.clear();
  driver.PlayNote(220.0f, 70, good);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(synth.renders.size(), 1u);
  EXPECT_EQ(host.waits, 1);
}

// GoogleTest takes letters, digits and underscores in a test name and needs each name to be unique
// in the suite; a new case has to keep to that.
std::string Name(const ::testing::TestParamInfo<RefusalCase>& info) {
  return info.param.name;
}

// The messages are spelled out: they are the exact texts the user reads,
// file names and all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"InstrumentSeven",
                    [](auto&, auto& s, auto&, auto&) { s.instrument = 7; },
                    false,
                    {"Invalid Instrument Num 7", "INITPLBN"},
                    false,
                    false},
        RefusalCase{"InstrumentMinusOne",
                    [](auto&, auto& s, auto&, auto&) { s.instrument = -1; },
                    true,
                    {"Invalid Instrument Num-1", "INITPLBN"},
                    false,
                    false},
        RefusalCase{"TableMissing",
                    [](auto&, auto& s, auto&, auto&) { s.tableFile = data_files::kFluteTables; },
                    false,
                    {"File flm16b.tbn not found", ""},
                    false,
                    false},
        RefusalCase{"TableEmpty",
                    [](auto& t, auto& s, auto&, auto&) {
                      // The file exists but has no bytes, and it is refused with the same message
                      // as one that is missing.
                      t.folder.WriteFile("empty.tbn", 0);
                      s.tableFile = "empty.tbn";
                    },
                    false,
                    {"File empty.tbn not found", ""},
                    false,
                    false},
        RefusalCase{"TableAndDroneMissingShowsOnlyTheTable",
                    [](auto&, auto& s, auto&, auto&) {
                      // With both files missing only one message may appear, so the table is
                      // checked first and its failure ends the request.
                      s.tableFile = "none.tbn";
                      s.droneFile = "none.wav";
                    },
                    true,
                    {"File none.tbn not found", ""},
                    false,
                    false},
        RefusalCase{"TamburaDroneMissing",
                    [](auto&, auto& s, auto&, auto&) { s.droneFile = data_files::kDrones[0]; },
                    true,
                    {"Unable to open sr1e2.wav", ""},
                    false,
                    false},
        RefusalCase{"TamburaDroneEmpty",
                    [](auto& t, auto& s, auto&, auto&) {
                      // An empty recording is refused like a missing one. This holds for a tambura
                      // request; a note without its recording plays over silence instead.
                      t.folder.WriteFile(data_files::kDrones[1], 0);
                      s.droneFile = data_files::kDrones[1];
                    },
                    true,
                    {"Unable to open sr2e.wav", ""},
                    false,
                    false},
        RefusalCase{"LibraryNotBound",
                    [](auto&, auto&, auto& synth, auto&) {
                      // Any text here makes binding fail, and it reaches the user unchanged and
                      // without a title.
                      synth.bindError = "Unable to find the function dwrbin32";
                    },
                    false,
                    {"Unable to find the function dwrbin32", ""},
                    false,
                    false},
        RefusalCase{"LoaderCode",
                    [](auto&, auto&, auto& synth, auto&) { synth.loadResult = -30; },
                    false,
                    {"Error in rdtblsr() -30", "INITPLBIN"},
                    true,
                    false},
        RefusalCase{"RendererCode",
                    [](auto&, auto&, auto& synth, auto&) { synth.renderResult = -1; },
                    false,
                    {"playbytes -2", ""},
                    true,
                    false},
        RefusalCase{"DeviceHeld",
                    [](auto&, auto&, auto&, auto& d) { d.openResult = kDeviceAllocated; },
                    false,
                    {"Sound Device already in use: release and retry", ""},
                    true,
                    true},
        RefusalCase{"DeviceError",
                    [](auto&, auto&, auto&, auto& d) { d.openResult = kDeviceNoDriver; },
                    true,
                    {"Sound Device error", ""},
                    true,
                    true}),
    Name);

// The busy pointer is set before the files are checked, so a refusal has to undo it. The list is
// compared in full: the arrow is set twice, both times after the message.
TEST_F(PlayDriverTest, RefusedNoteRestoresTheArrowAfterItsMessage) {
  settings.tableFile = data_files::kFluteTables;
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(host.events, (Strings{"busy", "message File flm16b.tbn not found", "arrow", "arrow"}));
}

// Pass 0 makes the write fail and pass 1 the prepare. Either way no buffer is playing, so a wait
// would have nothing to end it. The device must still be closed, and no message is shown.
TEST_F(PlayDriverTest, FailedQueueIsNotWaitedFor) {
  for (int prepare : {0, 1}) {
    // Drops the failure set in the pass before, so each pass tests one failing call.
    device = FakeDevice{};
    host.waits = 0;
    (prepare ? device.prepareResult : device.writeResult) = 12;
    driver.PlayNote(220.0f, 70, settings);
    EXPECT_EQ(host.waits, 0);
    EXPECT_TRUE(host.messages.empty());
    ExpectIdle();
  }
}

// No name is different from a name whose file is missing: the tambura is refused for the latter
// but plays sil.wav here.
TEST_F(PlayDriverTest, EmptyDroneNameLoadsSilence) {
  settings.droneFile.clear();
  driver.PlayDrone(250, settings);
  ASSERT_EQ(synth.loads.size(), 1u);
  EXPECT_EQ(synth.loads[0].drone, data_files::kSilence);
}

// The recording is named but absent. A note falls back to sil.wav at every volume, with no
// message, and the weight still goes to the renderer as set, since silence is what gets mixed in.
TEST_F(PlayDriverTest, NoteWithoutItsDroneRecordingPlaysOverSilence) {
  for (int32_t volume : {0, 4, 8}) {
    synth.loads.clear();
    settings.droneFile = data_files::kDrones[4];
    settings.droneVol = volume;
    driver.PlayNote(220.0f, 70, settings);
    ASSERT_EQ(synth.loads.size(), 1u);
    EXPECT_EQ(synth.loads[0].drone, data_files::kSilence);
    EXPECT_EQ(synth.renders.back().weight, volume);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PlayDriverTest, WithoutSilWavTheSilenceIsMadeInMemory) {
  // Takes away the fallback file as well, which leaves the driver to supply the silence itself.
  std::filesystem::remove(folder.Path() / data_files::kSilence);
  settings.droneFile = data_files::kDrones[4];
  driver.PlayNote(220.0f, 70, settings);
  ASSERT_EQ(synth.loads.size(), 1u);
  // The path is opened here after PlayNote has returned, so the made recording has to outlive the
  // request that needed it.
  const std::string path = synth.loads[0].drone;
  EXPECT_NE(path, data_files::kSilence);
  EXPECT_TRUE(host.messages.empty());
  // A real recording: a 44-byte header and 88200 bytes of silence.
  ASSERT_EQ(SafeFileLen(path), 88244);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 88244u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::count(bytes.begin() + 44, bytes.end(), '\0'), 88200);
}

// A failed binding is not remembered: the second request binds again, succeeds and plays. Two
// binds, one message and one render account for both requests.
TEST_F(PlayDriverTest, BindingIsTriedAgainOnTheNextRequest) {
  synth.bindError = "Unable to load the synthesis library";
  driver.PlayNote(220.0f, 70, settings);
  synth.bindError.clear();
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(synth.binds, 2);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(synth.renders.size(), 1u);
}

TEST_F(PlayDriverTest, NoteDuringAPlayCutsItAndPlaysInFull) {
  // Runs inside the first note's wait. The inner call stops the sound and returns without
  // rendering; the 440 Hz note is played by the outer call, which is why the device closes before
  // it opens again.
  host.onWait = {[this] { driver.PlayNote(440.0f, 150, settings); }};
  driver.PlayNote(220.0f, 70, settings);

  ASSERT_EQ(synth.renders.size(), 2u);
  EXPECT_EQ(synth.renders[1].script[4], 4400);
  EXPECT_EQ(device.calls, (Strings{"open", "prepare", "write", "reset", "close", "open", "prepare",
                                   "write", "reset", "close"}));
  // The interrupted wait unwinds; the new note plays after it, and the busy
  // pointer stays until it ends.
  EXPECT_EQ(host.events, (Strings{"busy", "wait", "busy", "wait", "arrow"}));
  ExpectIdle();
}

// During a play the tambura button works as a stop: nothing is left pending, so there is one
// render and one wait. Once idle, the same request plays.
TEST_F(PlayDriverTest, TamburaDuringAPlayOnlyStopsIt) {
  host.onWait = {[this] { driver.PlayDrone(250, settings); }};
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(synth.renders.size(), 1u);
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(device.calls, (Strings{"open", "prepare", "write", "reset", "close"}));
  ExpectIdle();

  driver.PlayDrone(250, settings);  // pressed again: plays
  EXPECT_EQ(synth.renders.size(), 2u);
}

// The first wait brings a note that replaces the drone, the second a tambura request that stops
// that note. Two renders and two waits show that nothing starts afterwards.
TEST_F(PlayDriverTest, TamburaDuringANestedNoteStopsBoth) {
  host.onWait = {[this] { driver.PlayNote(440.0f, 150, settings); },
                 [this] { driver.PlayDrone(250, settings); }};
  driver.PlayDrone(250, settings);
  EXPECT_EQ(synth.renders.size(), 2u);
  EXPECT_EQ(host.waits, 2);
  ExpectIdle();
}

// Several requests handled in one dispatch of the outer play's wait: 'N' a
// note (300 Hz, then 400 Hz ...), 'D' Play Tambura.
struct BatchCase {
  const char* name;
  // Read from left to right inside a single wait. The frequency moves on with each 'N' only, so in
  // "DN" the note is still 300 Hz.
  const char* requests;
  Strings played;  // after the outer note of 220 Hz
};

class RequestBatchTest : public PlayDriverTest, public ::testing::WithParamInterface<BatchCase> {};

// Only what is pending when the wait unwinds gets played, however many requests came before it in
// the same dispatch.
TEST_P(RequestBatchTest, PlaysWhatTheLastRequestsAskFor) {
  host.onWait = {[this] {
    float freq = 300.0f;
    for (const char* r = GetParam().requests; *r != '\0'; ++r) {
      if (*r == 'N') {
        driver.PlayNote(freq, 70, settings);
        freq += 100.0f;
      } else {
        driver.PlayDrone(250, settings);
      }
      EXPECT_FALSE(device.Playing()) << "each request stops the sound at once";
    }
  }};
  driver.PlayNote(220.0f, 70, settings);

  Strings played;
  for (const FakeSynth::Render& render : synth.renders) {
    // A note is told from a drone by its rest word and its NOTE(1) word; word 4 is then the pitch,
    // ten times the frequency, so 220 Hz reads "note 2200".
    played.push_back(render.script[0] == GAMASYNTH_REST && render.script[2] == GAMASYNTH_NOTE(1)
                         ? "note " + std::to_string(render.script[4])
                         : "drone");
  }
  EXPECT_EQ(played, GetParam().played);
  // Searches backwards for the last pointer change, skipping waits and messages. The events before
  // it differ from case to case, but the pointer must end as the arrow.
  const auto lastPointer =
      std::find_if(host.events.rbegin(), host.events.rend(),
                   [](const std::string& e) { return e == "busy" || e == "arrow"; });
  ASSERT_NE(lastPointer, host.events.rend());
  EXPECT_EQ(*lastPointer, "arrow") << "the pointer is restored";
  EXPECT_FALSE(host.cutOff);
  ExpectIdle();
}

// With "NN" the 400 Hz note replaces the pending 300 Hz one, which is never rendered. With "ND"
// the tambura cancels the pending note. With "DD" the first request stops the sound, so the second
// finds nothing to stop and leaves a drone pending.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestBatchTest,
    ::testing::Values(
        BatchCase{"NewestNoteReplacesThePendingOne", "NN", {"note 2200", "note 4000"}},
        BatchCase{"TamburaStopsThePendingNoteToo", "ND", {"note 2200"}},
        BatchCase{"NoteAfterTheTamburaStopPlays", "DN", {"note 2200", "note 3000"}},
        BatchCase{"TamburaPressedAgainAfterItsStopPlays", "DD", {"note 2200", "drone"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A storm of note requests, each arriving inside the wait of the play before
// it, sometimes two in one dispatch; the other waits let the sound end.
TEST_F(PlayDriverTest, RequestStormKeepsTheDepthFlatAndEachNoteHeardOrCut) {
  constexpr int kRequests = 10000;
  // A ceiling on waits, so a driver that never stops waiting sets cutOff and fails the test
  // instead of hanging it.
  host.maxWaits = 4 * kRequests;
  std::vector<int> heard;       // requests whose buffer played to its end
  std::vector<int> lastMadeAt;  // the newest request at each of those ends
  // Reserved in advance so that these two lists do not add to the heap growth measured at the end.
  heard.reserve(kRequests);
  lastMadeAt.reserve(kRequests);
  int made = 0;
  int depth = 0;
  int maxDepth = 0;
  uintptr_t lowestStack = UINTPTR_MAX;
  uintptr_t highestStack = 0;
  size_t heapAfterWarmUp = 0;
  // A fixed seed gives the same sequence of requests on every run, so a failure can be repeated.
  uint32_t random = 12345;

  // Request k plays k Hz, pitch word 10 k.
  auto request = [&] {
    ++made;
    driver.PlayNote(static_cast<float>(made), 70, settings);
  };
  host.idleWait = [&] {
    // Counts the waits that are active at once. A play started inside another's wait would enter
    // this callback again before the decrement at its end and bring the count to 2.
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    const auto here = reinterpret_cast<uintptr_t>(&random);
    lowestStack = std::min(lowestStack, here);
    highestStack = std::max(highestStack, here);
    random = random * 1103515245u + 12345u;
    // Taken from the upper half because the low bits of such a generator repeat after short
    // periods. 0 lets the sound end, 1 and 2 make one request, and 3 makes two.
    const uint32_t choice = (random >> 16) % 4;
    // Nested plays would recurse here: stop feeding them so the test fails
    // instead of exhausting the stack.
    if (choice == 0 || made == kRequests || depth > 4) {
      ASSERT_TRUE(device.Playing());
      // Word 4 is ten times the frequency and request k asks for k Hz, so dividing by 10 gives
      // back the request's number.
      heard.push_back(synth.renders.back().script[4] / 10);
      lastMadeAt.push_back(made);
      device.FinishBuffer();
    } else {
      request();
      EXPECT_FALSE(device.Playing()) << "request " << made << " stops the sound at once";
      // The limit is checked again because the request just above may have been the last one
      // allowed.
      if (choice == 3 && made < kRequests) request();
    }
    // The fakes' records would grow the heap by themselves.
    synth.loads.clear();
    if (synth.renders.size() > 1)
      synth.renders.erase(synth.renders.begin(), synth.renders.end() - 1);
    host.events.clear();
    device.calls.clear();
    // Measured once, after a tenth of the requests, so that memory allocated at the start and kept
    // does not count as growth.
    if (made >= kRequests / 10 && heapAfterWarmUp == 0) heapAfterWarmUp = mallinfo2().uordblks;
    --depth;
  };
  while (made < kRequests && !host.cutOff) request();

  EXPECT_FALSE(host.cutOff);
  EXPECT_EQ(made, kRequests);
  RecordProperty("max_depth", maxDepth);
  RecordProperty("stack_extent_bytes", std::to_string(highestStack - lowestStack));
  EXPECT_EQ(maxDepth, 1) << "no play runs inside another's wait";
  EXPECT_LT(highestStack - lowestStack, 4096u);
  // Signed, since the heap may also have shrunk and an unsigned difference would then wrap to a
  // huge value.
  const auto heapGrowth =
      static_cast<long>(mallinfo2().uordblks) - static_cast<long>(heapAfterWarmUp);
  RecordProperty("heap_growth_bytes", std::to_string(heapGrowth));
  EXPECT_LT(heapGrowth, 64 * 1024);
  // The note heard at each end of a sound is always the newest request: every
  // other one was cut by a later request.
  EXPECT_EQ(heard, lastMadeAt);
  ASSERT_FALSE(heard.empty());
  // At the last request the callback always lets the sound end, so the final note must be among
  // those heard.
  EXPECT_EQ(heard.back(), kRequests);
  ExpectIdle();
}

TEST_F(PlayDriverTest, NestedNoteWhoseQueueFailsStillEndsTheOuterWait) {
  host.onWait = {[this] {
    // Set inside the wait, after the first note was prepared, so only the 440 Hz note fails. Its
    // failure must not send the driver back to waiting for a sound that was already stopped.
    device.prepareResult = 5;
    driver.PlayNote(440.0f, 150, settings);
  }};
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(host.waits, 1);
  EXPECT_FALSE(host.cutOff);
  ExpectIdle();
}

TEST_F(PlayDriverTest, QuittingInsideTheWaitEndsItAndTouchesNoReleasedBuffer) {
  host.onWait = {[this] {
    // Playback stops before the buffers are released, since the device is playing from that
    // memory. The flag is set last, and the driver has to see it when this callback returns.
    output.StopPlayback();
    output.ReleaseBuffers(output.MemStatus());
    host.quitting = true;
  }};
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(synth.renders.size(), 1u);
  ExpectIdle();

  // Events still delivered while the program ends start nothing.
  driver.PlayNote(220.0f, 70, settings);
  driver.PlayDrone(250, settings);
  // Still the one load of the first note: with the flag set, both later requests return before
  // they reach the library, and show nothing.
  EXPECT_EQ(synth.loads.size(), 1u);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PlayDriverTest, QuittingFlagEndsAWaitThatNoDeviceEnds) {
  // The buffer is never finished here, so the flag alone has to end the wait. The driver still
  // closes the device on its way out, as the idle check shows.
  host.idleWait = [this] { host.quitting = true; };
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(host.waits, 1);
  ExpectIdle();
}

}  // namespace
}  // namespace nadavex
