// The veena's notes as the program plays them, through the real library:
// they start with a pluck and ring through a 1.5 s note, start without a
// tick, keep one timbre and loudness where a note crosses from one table
// set to the next, alias little up to 1100 Hz and sound at their pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "note_measures.h"
#include "sounds/veena_ranges.h"

namespace nadavex::sounds {

using testing::AttackResidueDb;
using testing::BoundaryStep;
using testing::DroneBuffer;
using testing::kCentroidTimes;
using testing::kVeena;
using testing::LoadInstrument;
using testing::MeasureVeenaPluck;
using testing::MeasureVeenaShape;
using testing::PitchErrorCents;
using testing::ProgramNotes;
using testing::RenderedNote;
using testing::VeenaPluck;
using testing::VeenaShape;

namespace {

std::string HzName(const ::testing::TestParamInfo<float>& info) {
  return "Hz" + std::to_string(static_cast<int>(std::lround(info.param * 10))) + "tenths";
}

class VeenaTargets : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadInstrument(kVeena, drone_)); }
  DroneBuffer drone_;
};

class VeenaNote : public VeenaTargets, public ::testing::WithParamInterface<float> {};

// A 150-centisecond note rings long enough to be tuned by ear: its 20 ms
// at 1.0 s are no more than 10 dB under its loudest 20 ms, at 1.4 s no
// more than 16 dB (the program's release then damps it).
TEST_P(VeenaNote, RingsThroughTheNote) {
  const VeenaShape v = MeasureVeenaShape(GetParam(), drone_);
  EXPECT_GE(v.oneSecondDb, -10.0);
  EXPECT_GE(v.onePointFourDb, -16.0);
}

// A pluck, not a mallet: the first 23 ms are at least 1.5 times as bright
// (centroid) as 0.3 s in, and h4 and h8 fall further than h1 over the note.
TEST_P(VeenaNote, StartsWithAPluckWhoseUpperPartialsDieFirst) {
  const VeenaPluck p = MeasureVeenaPluck(GetParam(), drone_);
  EXPECT_GE(p.centroidRatio, 1.5);
  EXPECT_GT(p.fallDb[1], p.fallDb[0] + 3.0);
  if (GetParam() <= 600.0f) {
    EXPECT_GT(p.fallDb[2], p.fallDb[0] + 3.0);
  }
}

// The first sample, read at phase 80 f / 11025 of stage 0, is 20 dB under
// the note's peak: the note starts without a tick at any pitch.
TEST_P(VeenaNote, FirstSampleIsTwentyDecibelsUnderThePeak) {
  EXPECT_LE(MeasureVeenaShape(GetParam(), drone_).firstSampleDb, -20.0);
}

// Each set's ends and middle, from the lowest Sa to where the tuned note
// roams.
// Up to 200 Hz the plectrum's band, h8 to h16, starts 15 to 30 dB under h1.
TEST_F(VeenaTargets, LowNotesPluckWithTheirUpperBand) {
  for (float hz : {130.0f, 164.8f, 199.9f}) {
    const double band = MeasureVeenaPluck(hz, drone_).bandDb;
    EXPECT_LE(band, -15.0) << hz << " Hz";
    EXPECT_GE(band, -30.0) << hz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(Pitches, VeenaNote,
                         ::testing::Values(130.0f, 164.8f, 199.9f, 200.1f, 220.0f, 239.9f, 240.1f,
                                           280.0f, 319.9f, 320.1f, 360.0f, 399.9f, 400.1f, 500.0f,
                                           600.0f, 700.0f, 800.0f),
                         HzName);

class SetBoundary : public VeenaTargets, public ::testing::WithParamInterface<float> {};

// 0.1 Hz either side of a set's top, the spectral centroid at 0, 0.6 and
// 1.2 s moves by at most 10 % and the note's loudness by at most 0.5 LU:
// a pitch comparison there hears one instrument.
TEST_P(SetBoundary, KeepsTheTimbreAndLoudness) {
  const BoundaryStep step = MeasureBoundary(GetParam(), drone_);
  for (std::size_t i = 0; i < kCentroidTimes.size(); ++i) {
    EXPECT_LE(std::abs(step.centroidChangePercent[i]), 10.0) << "at " << kCentroidTimes[i] << " s";
  }
  EXPECT_LE(std::abs(step.loudnessStepLu), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Tops, SetBoundary, ::testing::ValuesIn(kVeenaSetTopsHz), HzName);

// Above 800 Hz only the highest set plays; up to 1100 Hz none of its
// harmonics folds back from above Nyquist.
TEST_F(VeenaTargets, AliasingResidueStaysLowUpTo1100Hz) {
  for (float hz : {850.0f, 919.0f, 1000.0f, 1050.0f, 1100.0f}) {
    const RenderedNote r = RenderPlayedNote(kVeena, hz, kPlayButtonCs, 0, drone_);
    EXPECT_LT(AttackResidueDb(r, hz), -35.0) << hz << " Hz";
  }
}

TEST_F(VeenaTargets, ProgramNotesSoundWithinThreeQuartersOfACent) {
  for (float hz : ProgramNotes(kVeena)) {
    EXPECT_LE(std::abs(PitchErrorCents(kVeena, hz, drone_)), 0.75) << hz << " Hz";
  }
}

}  // namespace
}  // namespace nadavex::sounds
