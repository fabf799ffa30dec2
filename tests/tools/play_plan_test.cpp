#include "render/play_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nadavex::render {
namespace {

RenderRequest Note(int sruthi, InstrumentChoice instrument, NamedNote note,
                   DroneVolume drone = DroneVolume::kOff) {
  RenderRequest r;
  r.sruthi = sruthi;
  r.instrument = instrument;
  r.note = {true, note, 0.0f};
  r.drone = drone;
  return r;
}

constexpr auto kVeena = InstrumentChoice::kVeena;
constexpr auto kFlute = InstrumentChoice::kFlute;

// The script words the play driver would render, for the window's notes.
TEST(PlayPlan, NamedNotesGiveTheWindowsScripts) {
  struct Case {
    int sruthi;
    InstrumentChoice instrument;
    NamedNote note;
    float freq;
    int32_t set;
    int32_t pitchWord;
  };
  const Case cases[] = {
      {2, kVeena, NamedNote::kSa, 164.8f, 0, 1648},
      // 164.8f * 3 / 2 rounds to 247.20001220703125, as the tuning state has it.
      {2, kVeena, NamedNote::kPa, 247.20001220703125f, 2, 2472},
      {0, kVeena, NamedNote::kGa, 163.5f, 0, 1635},
      {0, kVeena, NamedNote::kUpperSa, 261.6f, 2, 2616},
      {4, kVeena, NamedNote::kUpperSa, 392.0f, 3, 3920},
      {4, kVeena, NamedNote::kMa, static_cast<float>(196.0f * 4.0 / 3.0), 2, 2613},
      // The flute is two octaves up and always uses set 3.
      {2, kFlute, NamedNote::kSa, 659.2f, 3, 6592},
      {2, kFlute, NamedNote::kPa, static_cast<float>(659.2f * 3.0 / 2.0), 3, 9888},
      {4, kFlute, NamedNote::kSa, 784.0f, 3, 7840},
  };
  for (const Case& k : cases) {
    const NotePlan plan = PlanNote(Note(k.sruthi, k.instrument, k.note));
    SCOPED_TRACE(testing::Message() << "sruthi " << k.sruthi << " freq " << k.freq);
    EXPECT_EQ(plan.freq, k.freq);
    EXPECT_EQ(plan.script, (NoteScriptWords{150, 15, 151, k.set, k.pitchWord, 150, 149, 139}));
  }
}

TEST(PlayPlan, InstrumentChoosesTheNumberAndTheTableFile) {
  const NotePlan veena = PlanNote(Note(2, kVeena, NamedNote::kSa));
  EXPECT_EQ(veena.instrument, 1);
  EXPECT_EQ(veena.tableFile, "vnm16a.tbn");
  const NotePlan flute = PlanNote(Note(2, kFlute, NamedNote::kSa));
  EXPECT_EQ(flute.instrument, 4);
  EXPECT_EQ(flute.tableFile, "flm16b.tbn");
}

TEST(PlayPlan, SruthiChoosesTheDroneAndTheVolumeItsWeight) {
  const char* drones[] = {"sr1e2.wav", "sr2e.wav", "sr3e.wav", "sr4e.wav", "sr5.wav"};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(PlanNote(Note(s, kVeena, NamedNote::kSa)).droneFile, drones[s]);
  }
  EXPECT_EQ(PlanNote(Note(2, kVeena, NamedNote::kSa, DroneVolume::kOff)).droneWeight, 0);
  EXPECT_EQ(PlanNote(Note(2, kVeena, NamedNote::kSa, DroneVolume::kMedium)).droneWeight, 4);
  EXPECT_EQ(PlanNote(Note(2, kVeena, NamedNote::kSa, DroneVolume::kHigh)).droneWeight, 8);
}

TEST(PlayPlan, AFrequencyInHertzPlaysAsGivenWithTheDurationAsked) {
  RenderRequest r;
  r.note = {false, NamedNote::kSa, 251.8f};
  r.durationCs = 70;
  EXPECT_EQ(PlanNote(r).script, (NoteScriptWords{150, 15, 151, 2, 2518, 70, 149, 139}));
  // Halfway tenths go to the even one, as in the program.
  r.note.hz = 130.25f;
  EXPECT_EQ(PlanNote(r).script[4], 1302);
  r.note.hz = 130.75f;
  EXPECT_EQ(PlanNote(r).script[4], 1308);
  // On the flute it is not moved up: set 3 at the given pitch.
  r.instrument = kFlute;
  r.note.hz = 251.8f;
  EXPECT_EQ(PlanNote(r).script, (NoteScriptWords{150, 15, 151, 3, 2518, 70, 149, 139}));
}

TEST(PlayPlan, TamburaUsesTheSruthisDroneAndTheInstrumentsTables) {
  RenderRequest r;
  r.mode = RenderMode::kTambura;
  r.sruthi = 1;
  r.instrument = kFlute;
  r.tamburaCs = 60000;
  const TamburaPlan plan = PlanTambura(r);
  EXPECT_EQ(plan.droneFile, "sr2e.wav");
  EXPECT_EQ(plan.tableFile, "flm16b.tbn");
  EXPECT_EQ(plan.instrument, 4);
  EXPECT_EQ(plan.centiseconds, 60000);
}

// Up to one cycle it is the recording Play Tambura plays; longer, or in a
// key of the singer's own, the living drone at that Sa.
TEST(PlayPlan, TamburaIsLivingWhenLongOrInASingersOwnKey) {
  struct Case {
    int32_t cs;
    double sa, cents;
    bool living;
    double planSa;
  };
  const Case cases[] = {
      {250, 0, 0, false, 146.8},
      {400, 0, 0, false, 146.8},
      {401, 0, 0, true, 146.8},
      {250, 138.6, 0, true, 138.6},
      {250, 0, -50, true, 146.8 * std::pow(2.0, -50 / 1200.0)},
      {60000, 200, 12, true, 200 * std::pow(2.0, 12 / 1200.0)},
  };
  for (const Case& k : cases) {
    RenderRequest r;
    r.mode = RenderMode::kTambura;
    r.sruthi = 1;
    r.tamburaCs = k.cs;
    r.tamburaSaHz = k.sa;
    r.tamburaCents = k.cents;
    const TamburaPlan plan = PlanTambura(r);
    EXPECT_EQ(plan.living, k.living) << k.cs << " cs, Sa " << k.sa << ", " << k.cents << " cents";
    EXPECT_NEAR(plan.saHz, k.planSa, 1e-9);
  }
}

}  // namespace
}  // namespace nadavex::render
