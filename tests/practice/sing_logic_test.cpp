// The singing practice's pure logic: swaras and keys, the pitch track's gate
// and median filter, the session's figures, the readout and the take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "music/raga_catalog.h"
#include "music/swara_notation.h"
#include "practice/sing/just_swaras.h"
#include "practice/sing/pitch_track.h"
#include "practice/sing/raga_swaras.h"
#include "practice/sing/session_stats.h"
#include "practice/sing/take_recorder.h"
#include "sound/wav_file.h"
#include "temp_folder.h"

namespace nadavex::sing {
namespace {

const music::Raga& Raga(const char* name) {
  static const music::RagaCatalog catalog;
  return *catalog.Find(name).Value();
}

// The written swaras and their ratios, as one text: "S 1, R2 9/8, ...".
std::string Written(const std::vector<music::Swara>& swaras) {
  std::string text;
  for (const music::Swara& s : swaras) {
    if (!text.empty()) text += ", ";
    text += music::FormatSwara(s) + " " + RatioText(s);
  }
  return text;
}

TEST(RagaSwaras, TheTracesLinesAndTheTargetsAreTheRagasSwaras) {
  struct Case {
    const char* raga;
    const char* lines;    // from -200 to +1400 cents over Sa
    const char* targets;  // from Sa up, and the upper Sa
  };
  const Case cases[] = {
      // The just swaras the program always showed: ri 9/8, ga 5/4, ma 4/3,
      // pa, dha 5/3, ni 15/8, with the lower ni and the upper Sa.
      {kStartRaga, "N3, 15/16, S 1, R2 9/8, G3 5/4, M1 4/3, P 3/2, D2 5/3, N3 15/8, S' 2",
       "S 1, R2 9/8, G3 5/4, M1 4/3, P 3/2, D2 5/3, N3 15/8, S' 2"},
      {"Mayamalavagowla",
       "N3, 15/16, S 1, R1 16/15, G3 5/4, M1 4/3, P 3/2, D1 8/5, N3 15/8, S' 2, R1' 32/15",
       "S 1, R1 16/15, G3 5/4, M1 4/3, P 3/2, D1 8/5, N3 15/8, S' 2"},
      // Varja: no M or N, and D2, lies below the trace.
      {"Mohanam", "S 1, R2 9/8, G3 5/4, P 3/2, D2 5/3, S' 2",
       "S 1, R2 9/8, G3 5/4, P 3/2, D2 5/3, S' 2"},
      // Kalyani, melakarta 65 by its common name, has the prati madhyamam.
      {"Kalyani", "N3, 15/16, S 1, R2 9/8, G3 5/4, M2 45/32, P 3/2, D2 5/3, N3 15/8, S' 2",
       "S 1, R2 9/8, G3 5/4, M2 45/32, P 3/2, D2 5/3, N3 15/8, S' 2"},
      // Varja without pa, whose lower N2 lies just below the trace.
      {"Hindolam", "S 1, G2 6/5, M1 4/3, D1 8/5, N2 16/9, S' 2",
       "S 1, G2 6/5, M1 4/3, D1 8/5, N2 16/9, S' 2"},
      // Vakra, with N3 only in its avarohana.
      {"Begada", "N3, 15/16, S 1, R2 9/8, G3 5/4, M1 4/3, P 3/2, D2 5/3, N3 15/8, S' 2",
       "S 1, R2 9/8, G3 5/4, M1 4/3, P 3/2, D2 5/3, N3 15/8, S' 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raga);
    EXPECT_EQ(Written(SwarasBetween(Raga(c.raga), -200.0, 1400.0)), c.lines);
    EXPECT_EQ(Written(TargetSwaras(Raga(c.raga))), c.targets);
  }
  // The lines lie on the just ratios, octave included.
  for (const music::Swara& s : SwarasBetween(Raga("Mayamalavagowla"), -200.0, 1400.0)) {
    EXPECT_NEAR(std::exp2(music::CentsOverSa(s) / 1200.0), music::RatioOf(s), 1e-12);
  }
}

TEST(RagaSwaras, NearestSwaraIsTheRagasInAnyOctaveWithSignedCents) {
  struct Case {
    const char* raga;
    double cents;
    const char* swara;
    double off;
  };
  const Case cases[] = {
      {kStartRaga, 0.0, "S", 0.0},
      {kStartRaga, 708.96, "P", 7.0},
      {kStartRaga, 370.0, "G3", -16.31},
      {kStartRaga, 1195.0, "S'", -5.0},
      {kStartRaga, 1200.0 + 386.31, "G3'", 0.0},
      {kStartRaga, -200.0, "N3,", -88.27},
      {kStartRaga, -1200.0 - 15.0, "S,", -15.0},
      {"Mayamalavagowla", 120.0, "R1", 8.27},
      {"Mayamalavagowla", 2400.0 + 800.0, "D1''", -13.69},
      // Mohanam has no ma: a pitch there is ga far sharp.
      {"Mohanam", 500.0, "G3", 113.69},
      {"Mohanam", -300.0, "D2,", 15.64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.raga) + " " + std::to_string(c.cents));
    const NearestSwara n = FindNearestSwara(Raga(c.raga), c.cents);
    EXPECT_EQ(music::FormatSwara(n.swara), c.swara);
    EXPECT_NEAR(n.cents, c.off, 0.01);
  }
}

TEST(RagaSwaras, AChoiceKeepsItsPlaceOrGoesToTheNearest) {
  const std::vector<music::Swara> mohanam = TargetSwaras(Raga("Mohanam"));
  const auto chosen = [&](const char* wanted) {
    return music::FormatSwara(mohanam[ClosestChoice(mohanam, music::ParseSwara(wanted).Value())]);
  };
  EXPECT_EQ(chosen("G3"), "G3");
  EXPECT_EQ(chosen("G1"), "R2");  // the same place under another name
  EXPECT_EQ(chosen("M1"), "G3");  // 112 cents from G3, 204 from P
  EXPECT_EQ(chosen("N3"), "S'");
  EXPECT_EQ(chosen("S'"), "S'");
  EXPECT_EQ(RatioText(music::ParseSwara("N3,").Value()), "15/16");
  EXPECT_EQ(RatioText(music::ParseSwara("P''").Value()), "6");
}

TEST(JustSwaras, KeysFoldOctavesAndFineTune) {
  EXPECT_EQ(NearestSaKey(164.8), 4);      // E, the start-up sruthi
  EXPECT_EQ(NearestSaKey(4 * 196.0), 7);  // G on the flute, two octaves up
  EXPECT_EQ(NearestSaKey(129.0), 0);      // a little flat of C
  EXPECT_EQ(NearestSaKey(252.0), 11);     // a little sharp of B
  EXPECT_NEAR(CentsOver(SaHzOf(9, -50.0), 220.0), -50.0, 1e-9);
}

TEST(Readout, SaysNoVoiceOrTheRagasNearestSwaraAndTheTarget) {
  const music::Swara pa = music::SwaraNamed("P");
  EXPECT_EQ(ReadoutText(std::nullopt, Raga(kStartRaga), pa), "no voice");
  EXPECT_EQ(ReadoutText(708.96, Raga(kStartRaga), pa), "P +7 cents\nto P: +7 cents");
  EXPECT_EQ(ReadoutText(393.31, Raga(kStartRaga), pa), "G3 +7 cents\nto P: -309 cents");
  EXPECT_EQ(ReadoutText(0.3, Raga(kStartRaga), music::SwaraNamed("S")), "S 0 cents\nto S: 0 cents");
  EXPECT_EQ(ReadoutText(1190.0, Raga("Mohanam"), music::ParseSwara("S'").Value()),
            "S' -10 cents\nto S': -10 cents");
  EXPECT_EQ(ReadoutText(110.0, Raga("Mayamalavagowla"), music::SwaraNamed("G3")),
            "R1 -2 cents\nto G3: -276 cents");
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

// The drone's level in the mix: the drone alone over a silent voice.
std::vector<std::int16_t> Constant(double seconds, unsigned rate, std::int16_t value) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), value);
}

TEST(TakeRecorder, PlacesEachDroneStartAtTheSessionsPresentMoment) {
  TakeRecorder take(44100, 11025, 10.0);
  const auto voice = [&](double seconds) {
    const auto v = Constant(seconds, 44100, 0);
    take.AddVoice(v.data(), v.size());
  };
  const auto drone = [&](double seconds) {
    const auto d = Constant(seconds, 11025, 10000);
    take.AddDrone(d.data(), d.size());
  };
  voice(1.0);
  take.BeginDrone();  // at 1 s
  drone(0.5);
  voice(1.0);         // the drone is off from 1.5 s to 2 s
  take.BeginDrone();  // at 2 s
  drone(1.0);
  voice(1.0);
  const std::vector<std::int16_t> mix = take.Mix();
  ASSERT_EQ(mix.size(), 3u * 44100u);
  struct Stretch {
    double from, to;
    int level;
  };
  for (const Stretch& s : {Stretch{0.0, 1.0, 0}, Stretch{1.0, 1.5, 10000}, Stretch{1.5, 2.0, 0},
                           Stretch{2.0, 3.0, 10000}}) {
    // Away from the edges, where the band limit rings for a few samples.
    for (auto i = static_cast<std::size_t>(s.from * 44100) + 100;
         i + 100 < static_cast<std::size_t>(s.to * 44100); ++i) {
      ASSERT_NEAR(mix[i], s.level, 40) << "at sample " << i;
    }
  }
  // Each edge crosses half the level where it belongs, within a few samples.
  for (const std::size_t edge : {44100u, 66150u, 88200u}) {
    const bool rising = mix[edge + 20] > mix[edge - 20];
    std::size_t at = edge - 20;
    while (at < edge + 20 && (rising ? mix[at] < 5000 : mix[at] > 5000)) ++at;
    EXPECT_NEAR(static_cast<double>(at), static_cast<double>(edge), 4.0);
  }

  // A drone started again before the last one's samples ran out goes on
  // after them, overwriting nothing.
  take.Clear();
  voice(0.1);
  take.BeginDrone();
  drone(0.5);
  take.BeginDrone();
  drone(0.5);
  voice(1.5);
  const std::vector<std::int16_t> joined = take.Mix();
  for (std::size_t i = 4410 + 100; i < 4410 + 44100 - 100; ++i) ASSERT_NEAR(joined[i], 10000, 40);
  EXPECT_NEAR(joined[4410 + 44100 + 100], 0, 40);
}

// Level in dB under full scale of the component at `hz`, through a Hann
// window (a sine of amplitude a reads 20 log10(a)).
double LevelAt(const std::vector<std::int16_t>& x, std::size_t from, std::size_t n, double hz,
               double rate) {
  double re = 0.0, im = 0.0, weights = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
    const double v = x[from + i] / 32768.0;
    re += w * v * std::cos(2.0 * M_PI * hz * i / rate);
    im -= w * v * std::sin(2.0 * M_PI * hz * i / rate);
    weights += w;
  }
  return 20.0 * std::log10(2.0 * std::hypot(re, im) / weights + 1e-12);
}

TEST(TakeRecorder, TheDronesImagesLieFarUnderItInTheMix) {
  // A sine drone at 11025 Hz brought to 44100 Hz: the copies of it that a
  // sample-and-hold leaves at 11025 ± f and 22050 ± f Hz.
  for (const double hz : {440.0, 1000.0, 3000.0, 4000.0}) {
    TakeRecorder take(44100, 11025, 2.0);
    std::vector<std::int16_t> sine(11025);
    for (std::size_t i = 0; i < sine.size(); ++i) {
      sine[i] =
          static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * hz * i / 11025)));
    }
    take.BeginDrone();
    take.AddDrone(sine.data(), sine.size());
    const auto silence = Constant(1.0, 44100, 0);
    take.AddVoice(silence.data(), silence.size());
    const std::vector<std::int16_t> mix = take.Mix();
    const double tone = LevelAt(mix, 2000, 40000, hz, 44100);
    EXPECT_NEAR(tone, 20.0 * std::log10(16000.0 / 32768.0), 0.5) << hz;
    double worst = -300.0;
    for (const double image : {11025 - hz, 11025 + hz, 22050 - hz}) {
      worst = std::max(worst, LevelAt(mix, 2000, 40000, image, 44100) - tone);
    }
    std::printf("drone at %.0f Hz: strongest image %.1f dB under it\n", hz, -worst);
    EXPECT_LE(worst, -60.0) << hz;
  }
}

TEST(TakeRecorder, KeepsTheLastSecondsClipsAndSavesAWav) {
  TakeRecorder take(44100, 11025, 1.0);
  std::vector<std::int16_t> voice(66150);
  for (std::size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<std::int16_t>(i % 1000);
  take.AddVoice(voice.data(), voice.size());
  std::vector<std::int16_t> mix = take.Mix();
  ASSERT_EQ(mix.size(), 44100u);
  EXPECT_EQ(mix.front(), voice[22050]);
  EXPECT_EQ(mix.back(), voice.back());

  // Loud voice and drone clip instead of wrapping.
  take.Clear();
  const auto loud = Constant(1.0, 44100, 30000);
  const auto loudDrone = Constant(1.0, 11025, 30000);
  take.BeginDrone();
  take.AddDrone(loudDrone.data(), loudDrone.size());
  take.AddVoice(loud.data(), loud.size());
  mix = take.Mix();
  EXPECT_EQ(mix[22050], 32767);

  testing::TempFolder folder;
  const music::Outcome<void> saved = take.Save(folder.File("take.wav"), files::UserFileRules{});
  ASSERT_TRUE(saved.Ok()) << saved.Error();
  const auto wav = sounds::ReadWav16Mono(folder.File("take.wav"));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sampleRate, 44100);
  EXPECT_EQ(wav->samples, take.Mix());
  const music::Outcome<void> refused =
      take.Save(folder.File("no/such/folder/take.wav"), files::UserFileRules{});
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.Error(), "");
}

}  // namespace
}  // namespace nadavex::sing
