// The singing practice's pure logic: swaras and keys, the pitch track's gate
// and median filter, the session's figures, the readout and the take.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "just_swaras.h"
#include "pitch_track.h"
#include "session_stats.h"
#include "take_recorder.h"
#include "temp_folder.h"
#include "wav_file.h"

namespace nadavex::sing {
namespace {

TEST(JustSwaras, NearestSwaraNamesTheOctaveAndSignsTheCents) {
  struct Case {
    double cents;
    const char* name;
    double off;
  };
  const Case cases[] = {
      {0.0, "Sa", 0.0},
      {708.96, "pa", 7.0},
      {370.0, "ga", -16.31},
      {1195.0, "upper Sa", -5.0},
      {1200.0 + 386.31, "upper ga", 0.0},
      {-200.0, "lower ni", -88.27},
      {-15.0, "Sa", -15.0},
      {540.0, "ma", 41.96},
  };
  for (const Case& c : cases) {
    const NearestSwara n = FindNearestSwara(c.cents);
    EXPECT_EQ(n.name, c.name) << c.cents;
    EXPECT_NEAR(n.cents, c.off, 0.01) << c.cents;
  }
}

TEST(JustSwaras, KeysFoldOctavesAndFineTune) {
  EXPECT_EQ(NearestSaKey(164.8), 4);      // E, the start-up sruthi
  EXPECT_EQ(NearestSaKey(4 * 196.0), 7);  // G on the flute, two octaves up
  EXPECT_EQ(NearestSaKey(129.0), 0);      // a little flat of C
  EXPECT_EQ(NearestSaKey(252.0), 11);     // a little sharp of B
  EXPECT_NEAR(CentsOver(SaHzOf(9, -50.0), 220.0), -50.0, 1e-9);
}

TEST(Readout, SaysNoVoiceOrTheNearestSwaraAndTheTarget) {
  EXPECT_EQ(ReadoutText(std::nullopt, 4), "no voice");
  EXPECT_EQ(ReadoutText(708.96, 4), "pa +7 cents\nto pa: +7 cents");
  EXPECT_EQ(ReadoutText(380.0, 4), "ga -6 cents\nto pa: -322 cents");
  EXPECT_EQ(ReadoutText(0.3, 0), "Sa 0 cents\nto Sa: 0 cents");
}

PitchFrame Voiced(double hz) {
  return {hz, 0.95, -20.0};
}

TEST(PitchTrack, GatesFramesWithoutVoice) {
  PitchTrack track(200.0, 100);
  EXPECT_TRUE(track.Push(Voiced(300.0)).has_value());
  EXPECT_FALSE(track.Push({300.0, 0.5, -20.0}));    // unsure
  EXPECT_FALSE(track.Push({300.0, 0.95, -60.0}));   // too quiet
  EXPECT_FALSE(track.Push({0.0, 0.95, -20.0}));     // no pitch found
  EXPECT_FALSE(track.Push({3000.0, 0.95, -20.0}));  // out of any voice's range
  const std::vector<float> points = track.Points();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points[0], 701.96, 0.01);
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_TRUE(std::isnan(points[i]));
}

TEST(PitchTrack, MedianRemovesSingleOctaveJumps) {
  PitchTrack track(200.0, 100);
  for (int i = 0; i < 4; ++i) track.Push(Voiced(300.0));
  EXPECT_NEAR(*track.Push(Voiced(600.0)), 701.96, 0.01);  // one frame an octave up
  EXPECT_NEAR(*track.Push(Voiced(150.0)), 701.96, 0.01);  // one an octave down
  // A real change of note comes through once it holds for most of the window.
  track.Push(Voiced(400.0));
  track.Push(Voiced(400.0));
  EXPECT_NEAR(*track.Push(Voiced(400.0)), 1200.0, 0.01);
}

TEST(PitchTrack, ANewNoteStartsAtOnceAfterAGap) {
  PitchTrack track(200.0, 100);
  for (int i = 0; i < 5; ++i) track.Push(Voiced(300.0));
  track.Push({0.0, 0.0, -90.0});
  EXPECT_NEAR(*track.Push(Voiced(250.0)), CentsOver(250.0, 200.0), 0.01);
  // Two frames an octave apart: the newer one wins, not their mean.
  EXPECT_NEAR(*track.Push(Voiced(500.0)), CentsOver(500.0, 200.0), 0.01);
}

TEST(PitchTrack, KeepsOnlyTheLastPointsOldestFirst) {
  PitchTrack track(100.0, 3);
  for (double hz : {100.0, 200.0, 400.0, 800.0}) {
    track.Push(Voiced(hz));
    track.Push({0.0, 0.0, -90.0});  // a gap each time keeps the median out of it
  }
  const std::vector<float> points = track.Points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(std::isnan(points[0]));
  EXPECT_NEAR(points[1], 3600.0, 0.01);
  EXPECT_TRUE(std::isnan(points[2]));
}

TEST(SessionStats, FiguresOverVoicedAndNearFrames) {
  SessionStats stats(0.01);
  stats.SetTarget(702.0, 10.0);
  for (double c : {697.0, 705.0, 712.0, 690.0}) stats.Add(c);  // three in the band
  stats.Add(std::nullopt);
  stats.Add(1200.0);  // voiced, far from the target: not in the mean
  const SessionSummary s = stats.Summary();
  EXPECT_NEAR(s.voicedSeconds, 0.05, 1e-12);
  EXPECT_NEAR(s.inBandShare, 3.0 / 5.0, 1e-12);
  EXPECT_EQ(s.nearFrames, 4u);
  EXPECT_NEAR(s.meanDeviation, -1.0, 1e-9);  // (-5 + 3 + 10 - 12) / 4
  EXPECT_NEAR(s.deviationSpread, std::sqrt((16.0 + 16.0 + 121.0 + 121.0) / 3.0), 1e-9);
  EXPECT_NE(SummaryText(s).find("Mean off the target: -1.0 cents"), std::string::npos);
}

TEST(SessionStats, NoSingingNearTheTargetSaysSo) {
  SessionStats stats(0.01);
  stats.SetTarget(0.0, 5.0);
  stats.Add(700.0);
  const SessionSummary s = stats.Summary();
  EXPECT_EQ(s.nearFrames, 0u);
  EXPECT_NE(SummaryText(s).find("No singing within 100 cents"), std::string::npos);
}

TEST(TakeRecorder, MixesTheDroneAtTheVoiceRateFromWhenItStarted) {
  TakeRecorder take(4, 2, 10.0);  // tiny rates keep the arithmetic visible
  const std::int16_t voice1[] = {1, 2};
  take.AddVoice(voice1, 2);
  const std::int16_t drone[] = {100, 200};
  take.AddDrone(drone, 2);  // starts at the voice's third sample
  const std::int16_t voice2[] = {3, 4, 5, 6, 7};
  take.AddVoice(voice2, 5);
  EXPECT_EQ(take.Mix(), (std::vector<std::int16_t>{1, 2, 103, 104, 205, 206, 7}));
}

TEST(TakeRecorder, KeepsTheLastSecondsAndSavesAWav) {
  TakeRecorder take(4, 4, 1.0);  // room for 4 samples each
  const std::int16_t voice[] = {1, 2, 3, 4, 5, 6};
  take.AddVoice(voice, 6);
  EXPECT_EQ(take.Mix(), (std::vector<std::int16_t>{3, 4, 5, 6}));
  const std::int16_t loud[] = {32000, -32000};
  take.AddDrone(loud, 2);
  take.AddVoice(loud, 2);  // clips instead of wrapping
  EXPECT_EQ(take.Mix(), (std::vector<std::int16_t>{5, 6, 32767, -32768}));

  testing::TempFolder folder;
  std::string error;
  ASSERT_TRUE(take.Save(folder.File("take.wav"), files::UserFileRules{}, &error)) << error;
  const auto wav = sounds::ReadWav16Mono(folder.File("take.wav"));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sampleRate, 4);
  EXPECT_EQ(wav->samples, take.Mix());
  EXPECT_FALSE(take.Save(folder.File("no/such/folder/take.wav"), files::UserFileRules{}, &error));
}

}  // namespace
}  // namespace nadavex::sing
