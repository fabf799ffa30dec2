#include "render_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "edge_fades.h"

namespace nadavex::render {
namespace {

// Records the calls and renders a rest as a running count, so the samples
// show whether phrases follow each other without a gap.
class FakeLibrary : public SynthLibrary {
 public:
  std::string Bind() override { return {}; }

  int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                     int32_t instrument, int32_t debug) override {
    loads.push_back({tablePath, dronePath, instrument, debug});
    loadedInto = droneBuf;
    return loadCode;
  }

  int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                   const int16_t* droneBuf, int32_t rate, int32_t instrument, int32_t droneWeight,
                   int32_t debug) override {
    Render call;
    call.script.assign(script, script + (script[0] == 150 && script[2] == 151 ? 8 : 4));
    call.outBytes = outBytes;
    call.rate = rate;
    call.instrument = instrument;
    call.weight = droneWeight;
    call.debug = debug;
    call.sameDrone = reinterpret_cast<const uint8_t*>(droneBuf) == loadedInto;
    renders.push_back(call);
    if (renderCode < 0) return renderCode;
    const int32_t n = renderCode > 0 ? renderCode : static_cast<int32_t>(SamplesFor(script[1]));
    for (int32_t i = 0; i < n; ++i) outBuf[i] = static_cast<int16_t>(next++);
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
  int next = 0;
};

class CollectingSink : public SampleSink {
 public:
  bool Accept(std::span<const int16_t> s, std::string* error) override {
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
  return {1, "vnm16a.tbn", "sr2e.wav", cs};
}

TEST(RenderEngine, ALongDroneIsRenderedInPhrasesThatAddUpExactly) {
  FakeLibrary lib;
  CollectingSink sink;
  const RenderOutcome out = RenderTambura(lib, "/opt/nadavex", Tambura(1050), sink);
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(lib.loads.size(), 1u);
  EXPECT_EQ(lib.loads[0].table, "/opt/nadavex/vnm16a.tbn");
  EXPECT_EQ(lib.loads[0].drone, "/opt/nadavex/sr2e.wav");
  ASSERT_EQ(lib.renders.size(), 3u);
  const int32_t lengths[] = {400, 400, 250};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& r = lib.renders[i];
    EXPECT_EQ(r.script, (std::vector<int32_t>{150, lengths[i], 149, 139}));
    EXPECT_EQ(r.weight, 9);
    EXPECT_EQ(r.outBytes, 100000);
    EXPECT_EQ(r.rate, 11025);
    EXPECT_EQ(r.instrument, 1);
    EXPECT_EQ(r.debug, 0);
    EXPECT_TRUE(r.sameDrone);
  }
  // 1050 cs in one phrase would be 115762 samples; the phrases give the
  // same, with the play's edges faded as one play's.
  ASSERT_EQ(sink.samples.size(), 115762u);
  std::vector<int16_t> whole(115762);
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<int16_t>(i);
  ApplyEdgeFades(whole);
  EXPECT_EQ(sink.samples, whole);
  EXPECT_EQ(sink.samples[54], 53);
  EXPECT_EQ(sink.samples[44100], static_cast<int16_t>(44100)) << "no fade between phrases";
}

TEST(RenderEngine, AShortDroneIsTheProgramsOnePhrase) {
  FakeLibrary lib;
  CollectingSink sink;
  ASSERT_TRUE(RenderTambura(lib, "/p", Tambura(250), sink).ok);
  ASSERT_EQ(lib.renders.size(), 1u);
  EXPECT_EQ(lib.renders[0].script, (std::vector<int32_t>{150, 250, 149, 139}));
  EXPECT_EQ(sink.samples.size(), 27562u);
}

TEST(RenderEngine, ANoteIsOneRenderOfItsScript) {
  FakeLibrary lib;
  CollectingSink sink;
  NotePlan plan;
  plan.script = {150, 15, 151, 2, 2472, 150, 149, 139};
  plan.instrument = 1;
  plan.droneWeight = 4;
  plan.tableFile = "vnm16a.tbn";
  plan.droneFile = "sr3e.wav";
  lib.renderCode = 18190;
  const RenderOutcome out = RenderNote(lib, "/p/", plan, sink);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_FALSE(out.noteCut);
  EXPECT_EQ(lib.loads[0].table, "/p/vnm16a.tbn");
  ASSERT_EQ(lib.renders.size(), 1u);
  EXPECT_EQ(lib.renders[0].script, (std::vector<int32_t>(plan.script.begin(), plan.script.end())));
  EXPECT_EQ(lib.renders[0].weight, 4);
  EXPECT_EQ(sink.samples.size(), 18190u);
}

TEST(RenderEngine, ANoteStoppedByThePlayBufferIsReportedAsCut) {
  FakeLibrary lib;
  CollectingSink sink;
  NotePlan plan;
  plan.script = {150, 15, 151, 0, 1648, 1000, 149, 139};
  lib.renderCode = 50000;
  const RenderOutcome out = RenderNote(lib, "/p", plan, sink);
  ASSERT_TRUE(out.ok);
  EXPECT_TRUE(out.noteCut);
  EXPECT_EQ(sink.samples.size(), 50000u);
}

// The counts the WAV header announces before the render starts.
TEST(RenderEngine, PlannedSamplesAreWhatTheLibraryCountsForTheScript) {
  FakeLibrary lib;
  CollectingSink sink;
  ASSERT_TRUE(RenderTambura(lib, "/p", Tambura(1050), sink).ok);
  EXPECT_EQ(PlannedSamples(Tambura(1050)), static_cast<int64_t>(sink.samples.size()));
  EXPECT_EQ(PlannedSamples(Tambura(1)), 110);
  EXPECT_EQ(PlannedSamples(Tambura(800)), 88200);
  EXPECT_EQ(PlannedSamples(Tambura(8640000)), 952560000);
  struct NoteCase {
    int32_t cs;
    int64_t samples;
  };
  for (const NoteCase& k :
       {NoteCase{150, 1653 + 16537}, NoteCase{70, 1653 + 7717}, NoteCase{438, 1653 + 48289},
        NoteCase{439, 50000}, NoteCase{32767, 50000}}) {
    NotePlan plan;
    plan.script = {150, 15, 151, 0, 1648, k.cs, 149, 139};
    EXPECT_EQ(PlannedSamples(plan), k.samples) << k.cs << " cs";
  }
}

TEST(RenderEngine, LoaderCodesBecomeMessagesThatNameTheFile) {
  struct Case {
    int32_t code;
    std::string error;
  };
  const Case cases[] = {
      {-20, "cannot open the wave tables /p/vnm16a.tbn"},
      {-30, "cannot open the drone recording /p/sr2e.wav"},
      {-45, "the synthesis library refused /p/vnm16a.tbn or /p/sr2e.wav (code -45)"},
  };
  for (const Case& k : cases) {
    FakeLibrary lib;
    lib.loadCode = k.code;
    CollectingSink sink;
    const RenderOutcome out = RenderTambura(lib, "/p", Tambura(250), sink);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, k.error);
    EXPECT_TRUE(lib.renders.empty());
  }
}

TEST(RenderEngine, ARenderCodeOrASinkFailureStopsTheRender) {
  FakeLibrary lib;
  lib.renderCode = -110;
  CollectingSink sink;
  NotePlan plan;
  RenderOutcome out = RenderNote(lib, "/p", plan, sink);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "the synthesis library could not render the script (code -110)");
  EXPECT_TRUE(sink.samples.empty());

  FakeLibrary ok;
  CollectingSink full;
  full.failAfter = 1;
  out = RenderTambura(ok, "/p", Tambura(100000), full);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, "disk full");
  EXPECT_EQ(ok.renders.size(), 1u);
}

}  // namespace
}  // namespace nadavex::render
