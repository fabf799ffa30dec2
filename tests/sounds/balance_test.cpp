// The drone against the notes as the program plays them, through the
// library: Play Tambura loud enough to sing with, the drone clearly under
// a note at Medium and still under it at High, and no mix that can clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "balance_measures.h"
#include "gamasynth.h"
#include "library_render.h"
#include "note_measures.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sounds/generate_sounds.h"

namespace nadavex::testing {

void PrintTo(const BalanceNote& note, std::ostream* os) {
  *os << note.label;
}

}  // namespace nadavex::testing

namespace nadavex::sounds {

using testing::BalanceNote;
using testing::BalanceNotes;
using testing::DroneBuffer;
using testing::DroneLufs;
using testing::kFlute;
using testing::kHighDrone;
using testing::kMediumDrone;
using testing::kTamburaWeight;
using testing::kVeena;
using testing::LoadIntoLibrary;
using testing::NoteLufs;
using testing::NoteOverDroneLu;
using testing::PlayTamburaLufs;
using testing::Range;
using testing::RenderedNote;
using testing::RenderPlayedNote;
using testing::TableFileFor;

void PrintTo(const SruthiDrone& drone, std::ostream* os) {
  *os << drone.name;
}

namespace {

const std::string kFolder = NADAVEX_TEST_BIN_DIR;

std::string TestName(const std::string& label) {
  std::string name;
  for (char c : label) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

class PlayTambura : public ::testing::TestWithParam<SruthiDrone> {};

// Successive plays start where the last one left the loop; each is 2.5 s
// of a 4 s cycle, so their mean stands for a play from anywhere.
TEST_P(PlayTambura, IsAtLeastMinus24Lufs) {
  const Range plays = PlayTamburaLufs(kFolder, GetParam().name);
  ASSERT_NE(plays.low, 0.0) << "the library did not load " << GetParam().name;
  EXPECT_GE(plays.mean, -24.0);
  EXPECT_GE(plays.low, -25.0);
}

INSTANTIATE_TEST_SUITE_P(Sruthis, PlayTambura, ::testing::ValuesIn(kDroneFiles),
                         [](const auto& info) { return TestName(info.param.name); });

class NoteOverDrone : public ::testing::TestWithParam<BalanceNote> {};

TEST_P(NoteOverDrone, StandsClearAtMediumAndStillOverAtHigh) {
  const BalanceNote& n = GetParam();
  const double note = NoteLufs(kFolder, n.instrument, n.hz);
  const double drone = DroneLufs(kFolder, n.drone);
  ASSERT_NE(note, 0.0);
  ASSERT_NE(drone, 0.0);
  const double medium = NoteOverDroneLu(note, drone, kMediumDrone);
  const double high = NoteOverDroneLu(note, drone, kHighDrone);
  EXPECT_GE(medium, 9.0);
  EXPECT_LE(medium, 16.0);
  EXPECT_GE(high, 4.0);
  EXPECT_LE(high, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteOverDrone, ::testing::ValuesIn(BalanceNotes()),
                         [](const auto& info) { return TestName(info.param.label); });

// Over the High drone a veena note stays 6 LU above it (400 ms momentary
// loudness) for its first second, long enough to hear beats against it.
TEST(NoteOverDrone, AVeenaNoteStandsOverTheHighDroneForASecond) {
  testing::DroneBuffer buffer;
  ASSERT_TRUE(testing::LoadInstrument(testing::kVeena, buffer));
  for (const BalanceNote& n : BalanceNotes()) {
    if (n.instrument != testing::kVeena) continue;
    const testing::RenderedNote r = testing::RenderPlayedNote(
        testing::kVeena, static_cast<float>(n.hz), kPlayButtonCs, 0, buffer);
    EXPECT_GE(testing::SecondsAboveDrone(r, DroneLufs(kFolder, n.drone), kHighDrone, 6.0), 1.0)
        << n.label;
  }
}

// The renderer stores the low 16 bits of an unsaturated mix: a sample
// beyond the range would wrap round. The mix is a weighted mean, so every
// sample must stay within the larger of the note's and the drone's peaks.
TEST(Mix, NeverLeavesTheRangeOfItsParts) {
  for (const SruthiDrone& d : kDroneFiles) {
    for (int instrument : {kVeena, kFlute}) {
      DroneBuffer drone;
      ASSERT_EQ(LoadIntoLibrary(TableFileFor(instrument), d.name, instrument, drone), 0);
      const double dronePeak = testing::Peak(testing::ToDouble(drone.samples));
      EXPECT_LE(dronePeak, kPeakLimit) << d.name;
      const double sa = instrument == kFlute ? 4 * d.saHz : d.saHz;
      for (double ratio : {1.0, 1.5, 2.0}) {
        DroneBuffer silent;
        ASSERT_EQ(LoadIntoLibrary(TableFileFor(instrument), kSilenceFile, instrument, silent), 0);
        const auto hz = static_cast<float>(sa * ratio);
        const double notePeak =
            testing::Peak(RenderPlayedNote(instrument, hz, kPlayButtonCs, 0, silent).all);
        ASSERT_EQ(LoadIntoLibrary(TableFileFor(instrument), d.name, instrument, drone), 0);
        for (int weight : {kMediumDrone, kHighDrone, kTamburaWeight, 20}) {
          const RenderedNote mix = RenderPlayedNote(instrument, hz, kPlayButtonCs, weight, drone);
          EXPECT_LE(testing::Peak(mix.all), std::max(notePeak, dronePeak) + 1)
              << d.name << " " << hz << " Hz at weight " << weight;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nadavex::sounds
