// Notes rendered through the real library from the generated files: they
// load, sound at the requested pitch, alias little, never overflow the mix
// and start and end without clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "library_render.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sounds/generate_sounds.h"

namespace nadavex::sounds {

using testing::DroneBuffer;
using testing::kFlute;
using testing::kLeadInSamples;
using testing::kVeena;
using testing::LoadIntoLibrary;
using testing::RenderedNote;
using testing::TableFileFor;

namespace {

struct Pitch {
  int instrument;
  float hz;
};

void PrintTo(const Pitch& p, std::ostream* os) {
  *os << (p.instrument == kVeena ? "veena " : "flute ") << p.hz << " Hz";
}

std::string PitchName(const ::testing::TestParamInfo<Pitch>& info) {
  std::string name = (info.param.instrument == kVeena ? "Veena" : "Flute") +
                     std::to_string(static_cast<int>(std::lround(info.param.hz * 10)));
  return name;
}

// Every veena range (two pitches each, up to where the tuned note roams)
// and the flute's range from low Sa to the upper Sa of the highest sruthi.
const std::vector<Pitch> kPitches = {
    {kVeena, 130.0f},  {kVeena, 199.0f},  {kVeena, 210.0f},  {kVeena, 235.0f},  {kVeena, 260.0f},
    {kVeena, 310.0f},  {kVeena, 330.0f},  {kVeena, 390.0f},  {kVeena, 420.0f},  {kVeena, 600.0f},
    {kVeena, 800.0f},  {kFlute, 523.2f},  {kFlute, 659.2f},  {kFlute, 784.0f},  {kFlute, 988.8f},
    {kFlute, 1046.4f}, {kFlute, 1318.4f}, {kFlute, 1568.0f}, {kFlute, 1570.0f},
};

class LoadedLibrary : public ::testing::Test {
 protected:
  void Load(int instrument, const std::string& droneFile = kSilenceFile) {
    ASSERT_EQ(LoadIntoLibrary(TableFileFor(instrument), droneFile, instrument, drone_), 0);
  }
  DroneBuffer drone_;
};

TEST_F(LoadedLibrary, EveryTableFileLoadsWithEveryDrone) {
  std::vector<std::string> drones = {kSilenceFile};
  for (const auto& d : kDroneFiles) drones.push_back(d.name);
  for (int instrument : {kVeena, kFlute}) {
    for (const std::string& droneFile : drones) {
      SCOPED_TRACE(std::string(TableFileFor(instrument)) + " with " + droneFile);
      EXPECT_EQ(LoadIntoLibrary(TableFileFor(instrument), droneFile, instrument, drone_), 0);
      EXPECT_EQ(numtb, instrument == kVeena ? 6 : 5);
      EXPECT_EQ(srlen, kDroneCycleSamples);
      for (int set = 0; set < kTableSets; ++set) EXPECT_EQ(tblsize[set], kTableLength);
    }
  }
}

class PlayedNote : public LoadedLibrary, public ::testing::WithParamInterface<Pitch> {
 protected:
  RenderedNote Render(int durationCs, int weight = 0) {
    Load(GetParam().instrument);
    return RenderPlayedNote(GetParam().instrument, GetParam().hz, durationCs, weight, drone_);
  }
};

TEST_P(PlayedNote, SoundsAtTheRequestedPitch) {
  const RenderedNote r = Render(kPlayButtonCs);
  ASSERT_GT(r.result, kLeadInSamples);
  const double hz = GetParam().hz;
  const double found = testing::StrongestPartialHz(r.note, kSampleRate, hz * 0.97, hz * 1.03);
  EXPECT_NEAR(found / hz, 1.0, 0.001) << "found " << found << " Hz";
}

// Fit every harmonic below Nyquist over the first stage (where the note is
// loudest and brightest); what is left is mostly interpolation images
// folded back into the band.
TEST_P(PlayedNote, AliasingResidueAtTheAttackStaysLow) {
  const RenderedNote r = Render(kPlayButtonCs);
  ASSERT_GT(r.result, kLeadInSamples);
  const std::size_t window = GetParam().instrument == kVeena ? 1320 : 551;
  ASSERT_GE(r.note.size(), window);
  const std::vector<double> attack(r.note.begin(), r.note.begin() + static_cast<long>(window));
  const double residue = testing::HarmonicResidue(attack, kSampleRate, GetParam().hz,
                                                  [&](std::size_t n) { return r.tableCycles[n]; });
  EXPECT_LT(10 * std::log10(residue), -35.0);
}

// A note starts at phase 0 of tables that start at 0: the first step out of
// the lead-in's silence is no larger than the note's ordinary steps.
TEST_P(PlayedNote, StartsWithoutAClick) {
  const RenderedNote r = Render(kStepButtonCs);
  ASSERT_GT(r.note.size(), 1103u);
  std::vector<double> steps;
  for (std::size_t n = 1; n < 1103; ++n) steps.push_back(std::abs(r.note[n] - r.note[n - 1]));
  EXPECT_LT(testing::PercentileRank(steps, std::abs(r.note[0])), 90.0)
      << "first sample " << r.note[0];
}

// The loudest mix there is: the note at full level over each drone at the
// weights the program uses (8 high volume, 9 tambura, 20 the limit).
TEST_P(PlayedNote, LoudestMixStaysInsideSixteenBits) {
  for (const auto& droneFile : kDroneFiles) {
    for (int weight : {8, 9, 20}) {
      Load(GetParam().instrument, droneFile.name);
      const RenderedNote r =
          RenderPlayedNote(GetParam().instrument, GetParam().hz, 400, weight, drone_);
      ASSERT_GT(r.result, kLeadInSamples);
      EXPECT_LT(testing::Peak(r.all), 32767.0) << droneFile.name << " at weight " << weight;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pitches, PlayedNote, ::testing::ValuesIn(kPitches), PitchName);

// The veena's last stage is silence at 4.0 s: the note fades into it and
// stays silent, with no step at the boundary.
TEST_F(LoadedLibrary, VeenaFadesIntoSilenceAtFourSeconds) {
  Load(kVeena);
  for (float hz : {130.0f, 220.0f, 280.0f, 360.0f, 560.0f}) {
    SCOPED_TRACE(hz);
    const RenderedNote r = RenderPlayedNote(kVeena, hz, 420, 0, drone_);
    ASSERT_GT(r.note.size(), 44100u);
    const double loudest = testing::Peak(r.note);
    const std::vector<double> lastHundredth(r.note.begin() + 44000 - 110, r.note.begin() + 44001);
    EXPECT_LT(testing::Peak(lastHundredth), loudest * 0.001);
    EXPECT_TRUE(std::all_of(r.note.begin() + 44001, r.note.end(), [](double v) { return v == 0; }));
  }
}

// Short flute notes skip a stage (their starts overlap); neither they nor
// the notes the program plays jump by more than a sustained tone steps.
TEST_F(LoadedLibrary, FluteNotesOfAnyLengthMoveNoFasterThanTheirSustain) {
  Load(kFlute);
  for (float hz : {523.2f, 988.8f, 1568.0f}) {
    const RenderedNote reference = RenderPlayedNote(kFlute, hz, kPlayButtonCs, 0, drone_);
    ASSERT_GT(reference.note.size(), 12000u);
    double sustainStep = 0;
    for (std::size_t n = 2000; n < 12000; ++n) {
      sustainStep = std::max(sustainStep, std::abs(reference.note[n] - reference.note[n - 1]));
    }
    for (int durationCs : {20, 30, 31, int{kStepButtonCs}, int{kPlayButtonCs}}) {
      const RenderedNote r = RenderPlayedNote(kFlute, hz, durationCs, 0, drone_);
      ASSERT_GT(r.note.size(), 1u);
      double largest = std::abs(r.note[0]);
      for (std::size_t n = 1; n < r.note.size(); ++n) {
        largest = std::max(largest, std::abs(r.note[n] - r.note[n - 1]));
      }
      EXPECT_LE(largest, sustainStep * 1.1) << hz << " Hz, " << durationCs << " cs";
      EXPECT_LT(std::abs(r.note.back()), sustainStep) << "the note ends near silence";
    }
  }
}

}  // namespace
}  // namespace nadavex::sounds
