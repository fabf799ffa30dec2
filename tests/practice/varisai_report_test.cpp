// The varisai report: generated takes with known slips sung through the
// real detector, the wording of the worst mistakes, and the frames' clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "practice/varisai/report_sentences.h"
#include "practice/varisai/sung_frames.h"
#include "practice/varisai/take_report.h"
#include "practice/varisai/vibrato_fit.h"
#include "sarali_takes.h"
#include "varisai_singing.h"

namespace nadavex::varisai {
namespace {

using testing::SungSwara;

// The number in the first sentence that starts with `prefix`; -1 when none.
long NumberIn(const std::vector<std::string>& sentences, const std::string& prefix) {
  // Searching with rfind from position 0 can match only at the start, so this is a starts-with
  // test. stol reads the digits after the prefix and stops at the first other character: "G3 in
  // the ascent is 25 cents sharp" gives 25. The -1 lies outside the ranges the tests accept, so an
  // absent sentence fails the check.
  for (const std::string& s : sentences)
    if (s.rfind(prefix, 0) == 0) return std::stol(s.substr(prefix.size()));
  return -1;
}

// One row of the table below: slips edits the jittered take before it is sung, flagged is compared
// with the whole report, and check looks at what is special to the row. The last two fields have
// defaults, so a row can stop after check.
struct TakeCase {
  const char* name;
  double bpm;
  int speed;
  std::function<void(std::vector<SungSwara>&)> slips;
  std::set<std::size_t> flagged;  // the swaras the report must not count right
  std::function<void(const TakeReport&)> check;
  ReportSettings settings = {};
  double vibratoGrowSeconds = 0.0;
};

// Sarali varisai 1: S R2 G3 M1 P D2 N3 S' up, then down; in second speed one
// avartanam, the second drutam being places 12 to 15.
TEST(VarisaiReport, GeneratedTakesWithKnownSlips) {
  ReportSettings widerPitch;
  widerPitch.pitchToleranceCents = 35.0;
  const std::vector<TakeCase> cases = {
      {"all right",
       60,
       2,
       [](auto&) {},
       {},
       [](const TakeReport& r) {
         EXPECT_DOUBLE_EQ(r.score, 1.0);
         EXPECT_TRUE(r.worst.empty());
         for (const SwaraResult& s : r.swaras) {
           // Guards the two dereferences below. Inside a lambda a failed ASSERT leaves only the
           // lambda, so the other rows still run.
           ASSERT_TRUE(s.pitchCents && s.timingMs);
           EXPECT_LT(std::abs(*s.pitchCents), 15.0);
           EXPECT_LT(std::abs(*s.timingMs), 60.0);
         }
       }},
      {"one swara 25 cents sharp",
       60,
       2,
       [](auto& s) { s[2].centsOff = 25.0; },
       {2},
       [](const TakeReport& r) {
         EXPECT_NEAR(*r.swaras[2].pitchCents, 25.0, 5.0);
         // The score is the share of right swaras: one wrong of 16 leaves 0.9375.
         EXPECT_DOUBLE_EQ(r.score, 15.0 / 16.0);
         ASSERT_FALSE(r.worst.empty());
         // Passing the first sentence alone also tests the ranking: the sharp G3 must head the
         // list.
         EXPECT_NEAR(NumberIn({r.worst[0]}, "G3 in the ascent is "), 25, 5);
         EXPECT_TRUE(r.worst[0].ends_with(" cents sharp")) << r.worst[0];
       }},
      {"one swara 25 cents flat",
       90,
       1,
       [](auto& s) { s[10].centsOff = -25.0; },
       {10},
       [](const TakeReport& r) {
         // Places 8 to 15 are the descent, so place 10 is its third swara: S', N3, D2.
         EXPECT_NEAR(*r.swaras[10].pitchCents, -25.0, 5.0);
         ASSERT_EQ(r.worst.size(), 1u);
         EXPECT_NEAR(NumberIn(r.worst, "D2 in the descent is "), 25, 5);
         EXPECT_TRUE(r.worst[0].ends_with(" cents flat")) << r.worst[0];
       }},
      {"the same within a wider tolerance",
       60,
       2,
       [](auto& s) { s[2].centsOff = 25.0; },
       {},
       [](const TakeReport& r) { EXPECT_TRUE(r.worst.empty()); },
       widerPitch},
      {"swaras missed, the first and the last among them",
       60,
       2,
       [](auto& s) {
         for (int i : {0, 5, 8, 15}) s[i].leftOut = true;
       },
       {0, 5, 8, 15},
       [](const TakeReport& r) {
         EXPECT_TRUE(r.swaras[5].missed);
         EXPECT_FALSE(r.swaras[5].pitchCents || r.swaras[5].timingMs);
         // The gap where place 5 should be must not be read as place 4 held on, nor cost place 6
         // its entry.
         EXPECT_FALSE(r.swaras[4].heldIntoNext);
         EXPECT_FALSE(r.swaras[6].missed);
         // Over the drone too, S and S' left out are missed.
         EXPECT_EQ(r.worst, (std::vector<std::string>{
                                "S in the ascent is missed", "D2 in the ascent is missed",
                                "S' in the descent is missed", "S in the descent is missed"}));
       }},
      {"a swara held into the next",
       60,
       2,
       [](auto& s) { s[3].holdSeconds = 0.15; },
       {3, 4},
       [](const TakeReport& r) {
         EXPECT_TRUE(r.swaras[3].heldIntoNext);
         EXPECT_FALSE(r.swaras[4].missed);
         // Place 4 is flagged for its lateness, since the hold of 0.15 s delays its entry; place 3
         // is flagged for the hold itself.
         EXPECT_GT(*r.swaras[4].timingMs, 100.0);
         ASSERT_FALSE(r.worst.empty());
         EXPECT_EQ(r.worst[0], "M1 in the ascent is held into the next swara");
       }},
      {"a swara held through the next",
       60,
       2,
       [](auto& s) {
         // At 60 bpm in second speed a swara lasts 0.5 s, so this hold covers the whole of place
         // 4.
         s[3].holdSeconds = 0.5;
         // With equal shifts place 5 enters exactly 0.5 s after place 4. Separate jitters of up to
         // 30 ms could leave a scrap of place 4 to be heard, or let the hold run into place 5.
         s[5].shiftSeconds = s[4].shiftSeconds;
       },
       {3, 4},
       [](const TakeReport& r) {
         EXPECT_TRUE(r.swaras[3].heldIntoNext);
         EXPECT_TRUE(r.swaras[4].missed);
         EXPECT_FALSE(r.swaras[4].heldIntoNext);
       }},
      {"rushing the second drutam by 80 ms",
       60,
       2,
       [](auto& s) {
         // Overwrites the jitter: the last four places enter exactly 80 ms early, the others on
         // time. Early entries are negative.
         for (std::size_t i = 0; i < 16; ++i) s[i].shiftSeconds = i >= 12 ? -0.08 : 0.0;
       },
       {12, 13, 14, 15},
       [](const TakeReport& r) {
         for (std::size_t i = 12; i < 16; ++i) EXPECT_NEAR(*r.swaras[i].timingMs, -80.0, 15.0);
         EXPECT_NEAR(NumberIn(r.worst, "you rush the second drutam by "), 80, 10);
       }},
      {"speed 3 at 90 bpm with the vibrato running on: notes shorter than its cycle",
       90,
       3,
       [](auto& s) {
         s[3].centsOff = -25.0;
         s[10].centsOff = 25.0;
       },
       {3, 10},
       [](const TakeReport& r) {
         // The vibrato's phase leaves the median of what was sung about 12 cents
         // from the just ratio on both wrong swaras, and 13 cents sharp on the
         // right first S; their centres are what count.
         EXPECT_NEAR(*r.swaras[3].pitchCents, -25.0, 5.0);
         EXPECT_NEAR(*r.swaras[10].pitchCents, 25.0, 5.0);
         EXPECT_NEAR(*r.swaras[0].pitchCents, 0.0, 5.0);
       }},
      {"speed 3 at 120 bpm: one flat, one missed",
       120,
       3,
       [](auto& s) {
         // A swara here lasts 60 / 120 / 4 = 0.125 s, less than the 0.15 s this row sets for the
         // vibrato's growth.
         s[6].centsOff = -25.0;
         s[9].leftOut = true;
       },
       {6, 9},
       [](const TakeReport& r) {
         EXPECT_NEAR(*r.swaras[6].pitchCents, -25.0, 6.0);
         EXPECT_TRUE(r.swaras[9].missed);
         EXPECT_FALSE(r.swaras[8].heldIntoNext);
       },
       {},
       0.15},
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto swaras = testing::SaraliTake(1, c.bpm, c.speed, 1.0);
    // Entries jittered within ±30 ms but no pitch slips of their own.
    std::vector<SungSwara> sung = testing::SlipsOf(swaras.size(), 7, 0.03, 0.0, 0.0);
    // Runs after the jitter is drawn, so a row can override it, as the rushed drutam does, or
    // leave it in place.
    c.slips(sung);
    testing::VarisaiVoice voice;
    voice.vibratoGrowSeconds = c.vibratoGrowSeconds;
    const testing::SungTake take = testing::SingVarisai(swaras, sung, voice);
    const TakeReport report =
        MakeTakeReport(voice.saHz, swaras, testing::DetectFrames(take.samples), c.settings);
    // Must hold before the swaras are indexed. A failure here ends the test, with the later rows
    // not run.
    ASSERT_EQ(report.swaras.size(), swaras.size());
    std::set<std::size_t> flagged;
    for (std::size_t i = 0; i < swaras.size(); ++i)
      if (!report.swaras[i].right) flagged.insert(i);
    // Comparing whole sets catches a right swara marked wrong as well as a slip that was let
    // through.
    EXPECT_EQ(flagged, c.flagged);
    for (std::size_t i = 0; i < swaras.size(); ++i) {
      const SwaraResult& r = report.swaras[i];
      if (r.timingMs && !sung[i].leftOut) {
        // The truth holds the entry as heard, not the shift asked for: in the held row place 4 is
        // over 100 ms late, though its own shift is 30 ms at most, and must still agree with the
        // truth.
        EXPECT_NEAR(*r.timingMs, 1000.0 * take.truth[i].shiftSeconds, 25.0) << i;
      }
      if (r.pitchCents) {
        EXPECT_NEAR(*r.pitchCents, take.truth[i].centreCents, 6.0) << i;
      }
    }
    c.check(report);
  }
}

// Steady frames of 16 swaras of 167 ms, a hop apart and 25 ms clear of each
// entry, with their levels stepping up and down, a little detector noise and
// one frame far off.
struct FitCase {
  const char* name;
  double vibratoCents;
  double vibratoHz;
  bool found;
};

// A swara of 167 ms is shorter than one cycle at 5.6 Hz (179 ms), and its steady frames span less
// still, so its own frames cannot show a full swing. The fit has to draw on the neighbours while
// keeping their different levels apart.
TEST(VarisaiReport, VibratoIsFoundFromNeighbouringSwarasAndOnlyWhereThereIsOne) {
  const std::vector<FitCase> cases = {
      {"a vibrato running on", 20.0, 5.6, true},
      {"a shallow vibrato", 6.0, 6.5, true},
      {"no vibrato", 0.0, 5.6, false},
      {"a slow wander, slower than a vibrato", 20.0, 2.0, false},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded afresh for each case, so the cases share the same noise and differ only in their
    // vibrato.
    std::mt19937_64 random(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<SteadyFrame> frames;
    std::vector<double> level(16);
    const double length = 60.0 / 90.0 / 4.0;
    for (std::size_t s = 0; s < level.size(); ++s) {
      // Rises by 100 cents a swara to the middle and falls again, with 25 more at swaras 2, 7 and
      // 12: swara 2 lies at 225, swara 7 at 725, swara 8 at 700.
      level[s] = 100.0 * static_cast<double>(s < 8 ? s : 15 - s) + (s % 5 == 2 ? 25.0 : 0.0);
      const double entry = 1.0 + length * static_cast<double>(s);
      for (double t = entry + 0.025; t < entry + length - 0.025; t += 0.01) {
        // The phase follows the time of the whole take, not the time since the entry, so the swing
        // runs unbroken from swara to swara.
        const double swing = c.vibratoCents * std::sin(2.0 * std::numbers::pi * c.vibratoHz * t);
        frames.push_back({t, level[s] + swing + noise(random), s, t - entry});
      }
    }
    // Each swara has 12 frames, so this is the fifth frame of swara 3. One stray frame must upset
    // neither the fit nor that swara's median.
    frames[40].cents += 80.0;
    const std::vector<LocalVibrato> fit = FitVibrato(frames, level.size());
    ASSERT_EQ(fit.size(), level.size());
    for (std::size_t s = 0; s < level.size(); ++s) {
      // Both amplitudes exactly zero is how the fit says that it found no vibrato.
      const bool found = fit[s].cosCents != 0.0 || fit[s].sinCents != 0.0;
      EXPECT_EQ(found, c.found) << s;
      if (found) {
        EXPECT_NEAR(fit[s].hz, c.vibratoHz, 0.3) << s;
      }
      std::vector<double> left;
      for (const SteadyFrame& f : frames)
        if (f.swara == s) left.push_back(f.cents - fit[s].At(f.seconds, f.sinceEntrySeconds));
      std::sort(left.begin(), left.end());
      // Where a vibrato is taken out, each swara's median is its level.
      if (c.found) {
        // Not asked of the 2 Hz wander, which stays in the frames and may move a median away from
        // its level.
        EXPECT_NEAR(left[left.size() / 2], level[s], 2.0) << s;
      }
    }
  }
}

ExpectedSwara Written(const char* name, Direction direction, const char* anga) {
  ExpectedSwara s;
  s.name = name;
  s.direction = direction;
  s.anga = anga;
  return s;
}

SwaraResult Sung(double cents, double ms) {
  SwaraResult r;
  r.pitchCents = cents;
  r.timingMs = ms;
  return r;
}

// The two G3 of the descent, 20 and 16 cents flat, join into one sentence of 18; the second
// drutam's -70 and -90 ms join into 80. M1, at -10 cents and 59 ms, stays just inside both
// tolerances and gets no sentence.
TEST(VarisaiReport, WorstSentencesAverageRepeatsAndAngasAndRankMissesFirst) {
  const std::vector<ExpectedSwara> swaras = {
      Written("G3", Direction::kDescent, "the laghu"),
      Written("G3", Direction::kDescent, "the first drutam"),
      Written("G3", Direction::kAscent, "the laghu"),
      Written("P", Direction::kNone, "the second drutam"),
      Written("P", Direction::kNone, "the second drutam"),
      Written("N3", Direction::kAscent, "the laghu"),
      Written("D2", Direction::kAscent, "the laghu"),
      Written("M1", Direction::kAscent, "the laghu"),
  };
  SwaraResult missed;
  missed.missed = true;
  // In tune and on time, so only the hold can bring D2 into the list.
  SwaraResult held = Sung(0.0, 0.0);
  held.heldIntoNext = true;
  const std::vector<SwaraResult> results = {
      Sung(-20.0, 10.0),
      Sung(-16.0, 0.0),
      Sung(40.0, -10.0),
      Sung(0.0, -70.0),
      Sung(5.0, -90.0),
      missed,
      held,
      Sung(-10.0, 59.0),
  };
  // After the miss and the hold the order agrees with size measured in tolerances: 40 / 15 = 2.7,
  // 80 / 60 = 1.3, 18 / 15 = 1.2. By bare numbers the 80 ms would come before the 40 cents.
  EXPECT_EQ(WorstSentences(swaras, results, 15.0, 60.0, 5),
            (std::vector<std::string>{
                "N3 in the ascent is missed", "D2 in the ascent is held into the next swara",
                "G3 in the ascent is 40 cents sharp", "you rush the second drutam by 80 ms",
                "G3 in the descent is 18 cents flat on average"}));
  EXPECT_EQ(WorstSentences(swaras, results, 15.0, 60.0, 2).size(), 2u);
  // Wider tolerances leave only the miss and the hold.
  EXPECT_EQ(WorstSentences(swaras, results, 50.0, 100.0, 5).size(), 2u);
  // Misses keep the order of the take, and a swara without direction is named alone. The missed P
  // adds nothing to its anga's timing: the average stays 130 ms and is not halved to 65.
  EXPECT_EQ(WorstSentences(swaras,
                           {Sung(0, 0), Sung(0, 0), Sung(0, 0), Sung(0, 130), missed, missed,
                            missed, Sung(0, 0)},
                           15.0, 60.0, 5),
            (std::vector<std::string>{"P is missed", "N3 in the ascent is missed",
                                      "D2 in the ascent is missed",
                                      "you drag the second drutam by 130 ms"}));
}

TEST(VarisaiReport, SilenceMissesEverySwara) {
  const auto swaras = testing::SaraliTake(1, 60, 1, 0.5);
  const TakeReport report = MakeTakeReport(146.83, swaras, {});
  ASSERT_EQ(report.swaras.size(), swaras.size());
  for (const SwaraResult& s : report.swaras) EXPECT_TRUE(s.missed && !s.right);
  EXPECT_EQ(report.score, 0.0);
  // The medians are absent, not 0, which would read as perfect pitch and timing.
  EXPECT_FALSE(report.medianAbsPitchCents || report.medianAbsTimingMs);
  EXPECT_EQ(report.worst.size(), 5u);
  // With no swaras expected the share of right ones would be 0 / 0; the score must be a plain 0.
  EXPECT_EQ(MakeTakeReport(146.83, {}, {}).score, 0.0);
}

// A frame speaks of its window's middle; its level comes from the hop
// centred nearest that middle, two hops back for aubio's 2048 and 441.
TEST(VarisaiReport, FramesLieAtTheirWindowsMiddlesWithTheLevelOfThatMoment) {
  std::vector<sing::PitchFrame> frames(5);
  // A different level for each frame shows below which hop a level was taken from.
  for (std::size_t k = 0; k < frames.size(); ++k)
    frames[k].levelDb = -10.0 * static_cast<double>(k);
  const std::vector<SungFrame> placed = PlaceFrames(frames, {1.0, 441, 2048, 44100});
  ASSERT_EQ(placed.size(), 5u);
  // Frame 3 ends after 4 hops, at sample 1764; its middle is 1024 samples earlier, at 740, or 16.8
  // ms after the start at 1.0 s.
  EXPECT_NEAR(placed[3].seconds, 1.0 + (4.0 * 441 - 1024) / 44100.0, 1e-12);
  // The middle of frame 1 falls at 882 - 1024 = -142, before the first sample, so no hop fits and
  // the level is the floor.
  EXPECT_EQ(placed[1].levelDb, -120.0);
  // Sample 740 is nearest the centre of hop 1 (661.5; hop 2 has 1102.5), so frame 3 takes the
  // level of frame 1.
  EXPECT_EQ(placed[3].levelDb, -10.0);
}

}  // namespace
}  // namespace nadavex::varisai
