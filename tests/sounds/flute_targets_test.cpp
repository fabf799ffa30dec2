// The flute's notes as the program plays them, through the real library:
// the tone settles over the sustain, starts and ends in silence, keeps its
// loudness, and still matches the veena's loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "note_measures.h"

namespace nadavex::sounds {

using testing::DroneBuffer;
using testing::FluteMotion;
using testing::kFlute;
using testing::kVeena;
using testing::LoadInstrument;
using testing::MeanProgramLoudnessLufs;
using testing::NoteLoudnessLufs;
using testing::PitchErrorCents;
using testing::ProgramNotes;
using testing::RenderPlayedNote;

namespace {

struct FluteCase {
  float hz;
  double balancedLufs;  // the 150 cs note's loudness the flute is held to
};

void PrintTo(const FluteCase& c, std::ostream* os) {
  *os << c.hz << " Hz";
}

std::string FluteName(const ::testing::TestParamInfo<FluteCase>& info) {
  return "Hz" + std::to_string(static_cast<int>(std::lround(info.param.hz * 10))) + "tenths";
}

class FluteNote : public ::testing::TestWithParam<FluteCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadInstrument(kFlute, drone_)); }
  DroneBuffer drone_;
};

// Over the sustain of a 150-centisecond note h2 and h3 (re h1) each sink
// by 4 dB or more, as a blown note settles; its first sample is 20 dB under
// the peak (no tick) and it releases into silence.
TEST_P(FluteNote, SettlesOverTheSustainAndStartsAndEndsQuietly) {
  const FluteMotion m = MeasureFluteMotion(GetParam().hz, drone_);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_LE(m.lateDb[i] - m.earlyDb[i], -4.0)
        << "h" << i + 2 << " from " << m.earlyDb[i] << " to " << m.lateDb[i] << " dB";
  }
  EXPECT_LE(m.firstSampleDb, -20.0);
  EXPECT_LE(m.lastSampleDb, -40.0);
}

// The breath: in the first 50 ms h3 stands 6 dB or more over its sustain.
TEST_P(FluteNote, SpeaksWithABreath) {
  EXPECT_GE(MeasureFluteMotion(GetParam().hz, drone_).breathDb, 6.0);
}

// Within 1 LU of the level the flute was balanced at against the veena and
// the drones.
TEST_P(FluteNote, KeepsItsLoudness) {
  const double lufs =
      NoteLoudnessLufs(RenderPlayedNote(kFlute, GetParam().hz, kPlayButtonCs, 0, drone_));
  EXPECT_NEAR(lufs, GetParam().balancedLufs, 1.0);
}

// Low Sa of sruthi C to the upper Sa of sruthi G.
INSTANTIATE_TEST_SUITE_P(Pitches, FluteNote,
                         ::testing::Values(FluteCase{523.2f, -11.11}, FluteCase{659.2f, -10.98},
                                           FluteCase{784.0f, -10.81}, FluteCase{988.8f, -10.44},
                                           FluteCase{1318.4f, -9.60}, FluteCase{1568.0f, -8.91}),
                         FluteName);

TEST(FluteTargets, ProgramNotesSoundWithinThreeQuartersOfACent) {
  DroneBuffer drone;
  ASSERT_TRUE(LoadInstrument(kFlute, drone));
  for (float hz : ProgramNotes(kFlute)) {
    EXPECT_LE(std::abs(PitchErrorCents(kFlute, hz, drone)), 0.75) << hz << " Hz";
  }
}

// Switching instrument keeps the level: over the program's notes the
// step buttons' 0.7 s notes match within 1 LU; the flute's 1.5 s notes, a
// sustained tone against a decaying pluck, sound louder, by no more than
// 2.5 LU.
TEST(FluteTargets, MatchesTheVeenasLoudness) {
  DroneBuffer drone;
  double flute[2], veena[2];
  const int lengths[2] = {kStepButtonCs, kPlayButtonCs};
  ASSERT_TRUE(LoadInstrument(kFlute, drone));
  for (int i = 0; i < 2; ++i) flute[i] = MeanProgramLoudnessLufs(kFlute, lengths[i], drone);
  ASSERT_TRUE(LoadInstrument(kVeena, drone));
  for (int i = 0; i < 2; ++i) veena[i] = MeanProgramLoudnessLufs(kVeena, lengths[i], drone);
  EXPECT_LE(std::abs(flute[0] - veena[0]), 1.0) << "0.7 s notes";
  EXPECT_LE(std::abs(flute[1] - veena[1]), 2.5) << "1.5 s notes";
}

}  // namespace
}  // namespace nadavex::sounds
