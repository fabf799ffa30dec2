/*
 * Checks how a plan for a note or a tambura turns into library calls and samples, with a recording
 * fake in place of the synthesis library. The fixture's Render hands a RenderSession the fake and
 * a folder of dummy data files, loads the plan and, only if that succeeds, renders it into a
 * collecting sink. A test sets the fake's result codes or the sink's limit first, then reads the
 * recorded calls and the gathered samples. Both objects last for a whole test, so one that renders
 * again has to reset them where calls or samples are counted.
 */
#include "render/render_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "data_files.h"
#include "playback/edge_fades.h"
#include "playback/note_scripts.h"
#include "script_words.h"
#include "temp_folder.h"

namespace nadavex::render {
namespace {

using testing::DroneWords;
using testing::TempFolder;

// Records the calls and renders a rest as a running count, so the samples
// show whether phrases follow each other without a gap.
class FakeLibrary : public SynthLibrary {
 public:
  std::string Bind() override { return {}; }

  int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                     int32_t instrument, int32_t debug) override {
    // Recorded before the result is returned, so a refused load is seen too. A test that finds no
    // entry knows the session stopped before calling the library.
    loads.push_back({tablePath, dronePath, instrument, debug});
    loadedInto = droneBuf;
    return loadCode;
  }

  int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                   const int16_t* droneBuf, int32_t rate, int32_t instrument, int32_t droneWeight,
                   int32_t debug) override {
    Render call;
    // A script arrives as a bare pointer without a length, so its size is worked out from its
    // words: a rest followed by the first note is a note script of 8 words, anything else is taken
    // as a drone script of 4. A new script shape needs a case here, or it is recorded at the wrong
    // length.
    call.script.assign(
        script, script + (script[0] == GAMASYNTH_REST && script[2] == GAMASYNTH_NOTE(1) ? 8 : 4));
    call.outBytes = outBytes;
    call.rate = rate;
    call.instrument = instrument;
    call.weight = droneWeight;
    call.debug = debug;
    // The session has to render from the same buffer the loader filled. The two calls type it
    // differently, as bytes and as samples, hence the cast.
    call.sameDrone = reinterpret_cast<const uint8_t*>(droneBuf) == loadedInto;
    renders.push_back(call);
    // A failing call stays in the list but writes no samples.
    if (renderCode < 0) return renderCode;
    // script[1] is the length of the opening rest. In a note script that is only the lead-in, so a
    // test that cares about a note's count sets renderCode.
    const int32_t n = renderCode > 0 ? renderCode : static_cast<int32_t>(SamplesFor(script[1]));
    // Never past what the library is offered, whatever count it reports.
    for (int32_t i = 0; i < n && i < outBytes / 2; ++i) outBuf[i] = static_cast<int16_t>(next++);
    // The count is returned as claimed even when fewer samples were written, so a test can offer
    // the session a count that is too large.
    return n;
  }

  struct Load {
    std::string table, drone;
    int32_t instrument, debug;
  };
  struct Render {
    std::vector<int32_t> script;
    int32_t outBytes, rate, instrument, weight, debug;
    bool sameDrone;
  };
  std::vector<Load> loads;
  std::vector<Render> renders;
  const uint8_t* loadedInto = nullptr;
  int32_t loadCode = 0;
  int32_t renderCode = 0;  // 0: a rest's length; > 0: that count; < 0: that code
  // Runs on across calls, so a second phrase continues the numbers of the first. Assigning a new
  // FakeLibrary starts it at 0 again.
  int next = 0;
};

class CollectingSink : public SampleSink {
 public:
  bool Accept(std::span<const int16_t> s, std::string* error) override {
    // The samples are kept before the limit is checked, so those of the failing call are counted
    // as well. With failAfter at 0 the sink accepts everything.
    samples.insert(samples.end(), s.begin(), s.end());
    if (failAfter > 0 && samples.size() >= failAfter) {
      *error = "disk full";
      return false;
    }
    return true;
  }
  std::vector<int16_t> samples;
  std::size_t failAfter = 0;
};

TamburaPlan Tambura(int32_t cs) {
  TamburaPlan plan;
  plan.instrument = 1;
  plan.tableFile = data_files::kVeenaTables;
  plan.droneFile = data_files::kDrones[1];
  plan.centiseconds = cs;
  return plan;
}

// The length is an int16_t because that is what MakeNoteScript is given; 32767 centiseconds is the
// longest note a test can ask for.
NotePlan Note(int16_t cs = 150) {
  NotePlan plan;
  plan.script = MakeNoteScript(164.8f, cs, GAMASYNTH_INSTRUMENT_VEENA);
  plan.instrument = 1;
  plan.tableFile = data_files::kVeenaTables;
  plan.droneFile = data_files::kDrones[2];
  return plan;
}

// A program folder with the wave tables, two sruthis' drones and sil.wav.
class RenderEngine : public ::testing::Test {
 protected:
  RenderEngine() {
    for (const char* name : {data_files::kVeenaTables, data_files::kDrones[1],
                             data_files::kDrones[2], data_files::kSilence}) {
      // The fake does not read the files, so 100 bytes of any content will do. They only have to
      // exist and not be empty.
      folder.WriteFile(name, 100);
    }
  }

  // Loads the plan's files from the folder, then renders it.
  template <typename Plan>
  RenderOutcome Render(const Plan& plan, const std::string& in = {}) {
    // An empty second argument stands for the fixture's folder. A test passes its own spelling to
    // check how paths are joined.
    RenderSession session(lib, in.empty() ? folder.Path().string() : in);
    // A failed load ends here with its message, so the render methods are reached only with loaded
    // data.
    if (std::string error = session.Load(plan); !error.empty()) return {false, error, false};
    // The branch is chosen at compile time because each plan type fits only its own render method;
    // an ordinary if would have to compile both calls.
    if constexpr (std::is_same_v<Plan, NotePlan>) {
      return session.RenderNote(plan, sink);
    } else {
      return session.RenderTambura(plan, sink);
    }
  }

  TempFolder folder;
  FakeLibrary lib;
  CollectingSink sink;
};

TEST_F(RenderEngine, ALongDroneIsRenderedInPhrasesThatAddUpExactly) {
  const RenderOutcome out = Render(Tambura(1050));
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(lib.loads.size(), 1u);
  EXPECT_EQ(lib.loads[0].table, folder.File(data_files::kVeenaTables));
  EXPECT_EQ(lib.loads[0].drone, folder.File(data_files::kDrones[1]));
  ASSERT_EQ(lib.renders.size(), 3u);
  // A phrase holds at most 400 centiseconds, 44100 samples, which fits the play buffer of 50000.
  // That is also a whole number of samples, so splitting loses nothing: 44100 + 44100 + 27562 =
  // 115762.
  const int32_t lengths[] = {400, 400, 250};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& r = lib.renders[i];
    EXPECT_EQ(r.script, DroneWords(lengths[i]));
    EXPECT_EQ(r.weight, GAMASYNTH_TAMBURA_WEIGHT);
    EXPECT_EQ(r.outBytes, GAMASYNTH_PLAY_BUDGET_BYTES);
    EXPECT_EQ(r.rate, GAMASYNTH_SAMPLE_RATE);
    EXPECT_EQ(r.instrument, 1);
    EXPECT_EQ(r.debug, 0);
    EXPECT_TRUE(r.sameDrone);
  }
  // 1050 cs in one phrase would be 115762 samples; the phrases give the
  // same, with the play's edges faded as one play's.
  ASSERT_EQ(sink.samples.size(), 115762u);
  std::vector<int16_t> whole(115762);
  // The fake's count passes 32767 and wraps when cast to 16 bits. The expected values use the same
  // cast, so they wrap at the same places.
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<int16_t>(i);
  ApplyEdgeFades(whole);
  EXPECT_EQ(sink.samples, whole);
  // Near the start the fade still lowers the value by one, from 54 to 53. Sample 44100, checked
  // next, is the first of the second phrase and has to come through unchanged.
  EXPECT_EQ(sink.samples[54], 53);
  EXPECT_EQ(sink.samples[44100], static_cast<int16_t>(44100)) << "no fade between phrases";
}

TEST_F(RenderEngine, AShortDroneIsTheProgramsOnePhrase) {
  ASSERT_TRUE(Render(Tambura(250)).ok);
  ASSERT_EQ(lib.renders.size(), 1u);
  EXPECT_EQ(lib.renders[0].script, DroneWords(250));
  EXPECT_EQ(sink.samples.size(), 27562u);
}

TEST_F(RenderEngine, ANoteIsOneRenderOfItsScript) {
  NotePlan plan = Note();
  plan.script = MakeNoteScript(247.2f, 150, GAMASYNTH_INSTRUMENT_VEENA);
  plan.droneWeight = 4;
  // The full count for this script, 1653 samples of lead-in and 16537 of note, stays below the
  // buffer's end, so the note must not be reported as cut.
  lib.renderCode = 18190;
  // The folder is given with a slash at its end, and the loaded paths must still come out without
  // a doubled one.
  const RenderOutcome out = Render(plan, folder.Path().string() + "/");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_FALSE(out.noteCut);
  EXPECT_EQ(lib.loads[0].table, folder.File(data_files::kVeenaTables));
  EXPECT_EQ(lib.loads[0].drone, folder.File(data_files::kDrones[2]));
  ASSERT_EQ(lib.renders.size(), 1u);
  EXPECT_EQ(lib.renders[0].script, (std::vector<int32_t>(plan.script.begin(), plan.script.end())));
  EXPECT_EQ(lib.renders[0].weight, 4);
  EXPECT_EQ(sink.samples.size(), 18190u);
}

TEST_F(RenderEngine, ANoteStoppedByThePlayBufferIsReportedAsCut) {
  // A count equal to the whole buffer is the sign of a cut. The render still succeeds and its
  // samples are all passed on.
  lib.renderCode = 50000;
  const RenderOutcome out = Render(Note(1000));
  ASSERT_TRUE(out.ok);
  EXPECT_TRUE(out.noteCut);
  EXPECT_EQ(sink.samples.size(), 50000u);
}

// The counts the WAV header announces before the render starts.
TEST_F(RenderEngine, PlannedSamplesAreWhatTheLibraryCountsForTheScript) {
  ASSERT_TRUE(Render(Tambura(1050)).ok);
  // The plan's count is first checked against a real split render, then against fixed numbers. One
  // centisecond is 110.25 samples, rounded down to 110. A day is 8640000 centiseconds, and 8640000
  // * 11025 is far beyond 32 bits, so the product needs 64.
  EXPECT_EQ(PlannedSamples(Tambura(1050)), static_cast<int64_t>(sink.samples.size()));
  EXPECT_EQ(PlannedSamples(Tambura(1)), 110);
  EXPECT_EQ(PlannedSamples(Tambura(800)), 88200);
  EXPECT_EQ(PlannedSamples(Tambura(8640000)), 952560000);
  struct NoteCase {
    int32_t cs;
    int64_t samples;
  };
  // The cases at 438 and 439 stand on either side of the buffer's end: 1653 + 48289 = 49942 still
  // fits, while 1653 + 48399 = 50052 is held at 50000.
  for (const NoteCase& k :
       {NoteCase{150, 1653 + 16537}, NoteCase{70, 1653 + 7717}, NoteCase{438, 1653 + 48289},
        NoteCase{439, 50000}, NoteCase{32767, 50000}}) {
    NotePlan plan;
    plan.script = MakeNoteScript(164.8f, static_cast<int16_t>(k.cs), GAMASYNTH_INSTRUMENT_VEENA);
    EXPECT_EQ(PlannedSamples(plan), k.samples) << k.cs << " cs";
  }
}

TEST_F(RenderEngine, LoaderCodesBecomeMessagesThatNameTheFile) {
  const std::string table = folder.File(data_files::kVeenaTables);
  const std::string drone = folder.File(data_files::kDrones[1]);
  struct Case {
    int32_t code;
    std::string error;
  };
  // The codes -20 and -30 each point at one file. For another code the session cannot tell which
  // file is at fault, so the message names both and gives the number.
  const Case cases[] = {
      {-20, "cannot open the wave tables " + table},
      {-30, "cannot open the drone recording " + drone},
      {-45, "the synthesis library refused " + table + " or " + drone + " (code -45)"},
  };
  for (const Case& k : cases) {
    // A new fake clears the calls of the case before, so the check for no renders speaks of this
    // load alone.
    lib = FakeLibrary{};
    lib.loadCode = k.code;
    const RenderOutcome out = Render(Tambura(250));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, k.error);
    EXPECT_TRUE(lib.renders.empty());
  }
}

// As in the program: a note whose sruthi has no drone recording plays over
// sil.wav, or over silence made in memory without it; the tambura alone
// refuses, naming the file, and loads nothing.
TEST_F(RenderEngine, AMissingDroneRecordingIsSilenceUnderANoteAndRefusedForTheTambura) {
  std::filesystem::remove(folder.File(data_files::kDrones[2]));
  // The fake still holds earlier loads here, so the newest entry is the one to look at.
  ASSERT_TRUE(Render(Note()).ok);
  EXPECT_EQ(lib.loads.back().drone, folder.File(data_files::kSilence));

  std::filesystem::remove(folder.File(data_files::kSilence));
  ASSERT_TRUE(Render(Note()).ok);
  // The silence made in memory reaches the loader as a path to an open descriptor. Its number can
  // differ between runs, so only the start is compared.
  EXPECT_TRUE(lib.loads.back().drone.starts_with("/proc/self/fd/")) << lib.loads.back().drone;

  // The notes above did load files, so their records have to go before the tambura can be shown to
  // load nothing.
  lib = FakeLibrary{};
  std::filesystem::remove(folder.File(data_files::kDrones[1]));
  const RenderOutcome out = Render(Tambura(250));
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "cannot open the drone recording " + folder.File(data_files::kDrones[1]) +
                           ": No such file or directory");
  EXPECT_TRUE(lib.loads.empty());
}

TEST_F(RenderEngine, AMissingOrEmptyTableIsNamedBeforeAnythingLoads) {
  // Writing zero bytes leaves a file that exists and opens. The session has to look at its size to
  // refuse it before the loader is called.
  folder.WriteFile(data_files::kVeenaTables, 0);
  const RenderOutcome out = Render(Note());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "cannot open the wave tables " + folder.File(data_files::kVeenaTables) +
                           ": Empty file");
  EXPECT_TRUE(lib.loads.empty());
}

TEST_F(RenderEngine, ARenderCodeACountPastTheBufferOrASinkFailureStopsTheRender) {
  struct Case {
    int32_t renderCode;
    std::string error;
  };
  // The first case is the library's own error code. The second is a count 6 past the buffer's
  // 50000 samples, which must be refused before the samples are read. In both the sink must stay
  // empty.
  const Case cases[] = {
      {-110, "the synthesis library could not render the script (code -110)"},
      {50006, "the synthesis library reported 50006 samples, more than the play buffer holds"},
  };
  for (const Case& k : cases) {
    lib = FakeLibrary{};
    sink.samples.clear();
    lib.renderCode = k.renderCode;
    const RenderOutcome out = Render(Note());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, k.error);
    EXPECT_TRUE(sink.samples.empty());
  }

  lib = FakeLibrary{};
  // The first samples handed over already make the sink fail. The drone would take 100000 / 400 =
  // 250 phrases, so a single recorded render shows that the loop stops at once, and the sink's own
  // text becomes the error.
  sink.failAfter = 1;
  const RenderOutcome out = Render(Tambura(100000));
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "disk full");
  EXPECT_EQ(lib.renders.size(), 1u);
}

}  // namespace
}  // namespace nadavex::render
