// The varisai practice's running parts: the tala keeper's beats, an exercise
// laid on its grid, the practice track, a take heard through the real
// detector from a fake microphone and scored, and the reports kept in a
// real history file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <set>
#include <thread>

#include "fake_sing_devices.h"
#include "practice/history/history_schema.h"
#include "practice/history/sqlite_history.h"
#include "practice/history/varisai_reports.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/sing/drone_streamer.h"
#include "practice/varisai/take_report.h"
#include "practice/varisai_practice/exercise_plan.h"
#include "practice/varisai_practice/exercise_track.h"
#include "practice/varisai_practice/take_capture.h"
#include "practice/varisai_practice/tala_clock.h"
#include "practice/varisai_practice/track_drone_source.h"
#include "temp_folder.h"
#include "varisai_singing.h"

namespace nadavex {
namespace {

using varisai::ActionText;
constexpr int kRate = varisai::kTrackRate;
using varisai::PartPhrase;
using varisai::PartText;

struct BeatCase {
  const char* talaId;
  std::vector<std::string> actions;
  std::vector<std::string> parts;
  std::vector<std::string> phrases;  // each part's name in the report, in order
};

TEST(VarisaiTalaKeeper, NamesTheHandsActionAndThePartOfEveryBeat) {
  const BeatCase cases[] = {
      {"adi",
       {"Clap", "Little finger", "Ring finger", "Middle finger", "Clap", "Wave", "Clap", "Wave"},
       {"Laghu", "Laghu", "Laghu", "Laghu", "First drutam", "First drutam", "Second drutam",
        "Second drutam"},
       {"the laghu", "the first drutam", "the second drutam"}},
      {"misra-chapu",
       {"Clap", "Beat 2", "Beat 3", "Clap", "Beat 2", "Clap", "Beat 2"},
       {"Group 1 of 3", "Group 1 of 3", "Group 1 of 3", "Group 2 of 3", "Group 2 of 3",
        "Group 3 of 3", "Group 3 of 3"},
       {"the first group", "the second group", "the third group"}},
      {"khanda-chapu",
       {"Clap", "Beat 2", "Clap", "Beat 2", "Beat 3"},
       {"Group 1 of 2", "Group 1 of 2", "Group 2 of 2", "Group 2 of 2", "Group 2 of 2"},
       {"the first group", "the second group"}},
      {"jhampa-misra",
       {"Clap", "Little finger", "Ring finger", "Middle finger", "Index finger", "Thumb",
        "Little finger", "Clap", "Clap", "Wave"},
       {"Laghu", "Laghu", "Laghu", "Laghu", "Laghu", "Laghu", "Laghu", "Anudrutam", "Drutam",
        "Drutam"},
       {"the laghu", "the anudrutam", "the drutam"}},
  };
  for (const BeatCase& c : cases) {
    SCOPED_TRACE(c.talaId);
    const music::Tala tala = music::TalaById(c.talaId).Value();
    ASSERT_EQ(tala.BeatCount(), static_cast<int>(c.actions.size()));
    for (int b = 0; b < tala.BeatCount(); ++b) {
      EXPECT_EQ(ActionText(tala, b), c.actions[static_cast<std::size_t>(b)]) << "beat " << b;
      EXPECT_EQ(PartText(tala, tala.beats[static_cast<std::size_t>(b)].part),
                c.parts[static_cast<std::size_t>(b)])
          << "beat " << b;
    }
    ASSERT_EQ(tala.parts.size(), c.phrases.size());
    for (std::size_t p = 0; p < c.phrases.size(); ++p) {
      EXPECT_EQ(PartPhrase(tala, static_cast<int>(p)), c.phrases[p]);
    }
  }
}

TEST(VarisaiTalaKeeper, CountsTheCountInThenEachAvartanamFromTheElapsedTime) {
  // Misra Chapu at 84 beats a minute: one avartanam of count-in, then two.
  const varisai::TalaClock clock(music::MisraChapu(), 84.0, 1, 2);
  const double beat = 60.0 / 84.0;
  struct Case {
    double beats;  // elapsed, in beats
    bool countIn, finished;
    int avartanam, beat;
  };
  const Case cases[] = {{0.0, true, false, 0, 0},   {6.99, true, false, 0, 6},
                        {7.0, false, false, 0, 0},  {10.5, false, false, 0, 3},
                        {14.0, false, false, 1, 0}, {20.9, false, false, 1, 6},
                        {21.0, false, true, 1, 6},  {-1.0, true, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beats);
    const varisai::TalaMoment m = clock.At(c.beats * beat);
    EXPECT_EQ(m.countIn, c.countIn);
    EXPECT_EQ(m.finished, c.finished);
    EXPECT_EQ(m.avartanam, c.avartanam);
    EXPECT_EQ(m.beat, c.beat);
  }
  EXPECT_DOUBLE_EQ(clock.ExerciseStartSeconds(), 7 * beat);
  EXPECT_DOUBLE_EQ(clock.EndSeconds(), 21 * beat);
}

varisai::ExercisePlan Plan(const std::string& exercise, const std::string& raga, double bpm,
                           int speed, double saHz = 146.8) {
  static const music::RagaCatalog ragas;
  auto plan = varisai::PlanExercise({exercise, raga, bpm, speed, saHz}, ragas);
  EXPECT_TRUE(plan.Ok()) << plan.Error();
  return plan.Value();
}

TEST(VarisaiPlan, LaysTheSwarasOnTheGridAfterTheCountIn) {
  const varisai::ExercisePlan slow = Plan("sarali-1", "Mayamalavagowla", 60, 1);
  ASSERT_FALSE(slow.swaras.empty());
  EXPECT_EQ(slow.swaras[0].name, "S");
  EXPECT_EQ(slow.swaras[1].name, "R1");
  EXPECT_EQ(slow.swaras[2].name, "G3");
  EXPECT_DOUBLE_EQ(slow.swaras[0].onsetSeconds, 8.0);  // Adi's 8 beats of count-in
  EXPECT_DOUBLE_EQ(slow.swaras[1].onsetSeconds, 9.0);
  EXPECT_DOUBLE_EQ(slow.swaras[7].ratio, 2.0);  // S'
  EXPECT_EQ(slow.swaras[0].anga, "the laghu");
  EXPECT_EQ(slow.swaras[5].anga, "the first drutam");
  EXPECT_EQ(slow.swaras[0].direction, varisai::Direction::kAscent);
  EXPECT_EQ(slow.swaras.back().direction, varisai::Direction::kDescent);
  EXPECT_DOUBLE_EQ(slow.TotalSeconds(), 8.0 * (1 + slow.avartanams));

  // Speed 3 sings four swaras a beat: the same swaras in a quarter of the time.
  const varisai::ExercisePlan fast = Plan("sarali-1", "Mayamalavagowla", 60, 3);
  ASSERT_EQ(fast.swaras.size(), slow.swaras.size());
  EXPECT_DOUBLE_EQ(fast.swaras[1].onsetSeconds, 8.25);
  // Its two written avartanams take half of one; the take lasts a whole one.
  EXPECT_EQ(slow.avartanams, 2);
  EXPECT_EQ(fast.avartanams, 1);
  // A swara's anga is the one of the beat it is sung on: in speed 3 the
  // whole exercise falls in Adi's laghu, and in speed 2 the M written under
  // the first drutam is sung on the second.
  EXPECT_EQ(fast.swaras[12].anga, "the laghu");
  EXPECT_EQ(Plan("sarali-1", "Mayamalavagowla", 60, 2).swaras[12].anga, "the second drutam");

  // Every swara of the notation is marked, in order; the marks are not.
  int last = -1;
  for (const varisai::NotationToken& t : slow.notation) {
    if (t.text == "|" || t.text == "||") {
      EXPECT_EQ(t.swara, -1);
    } else {
      EXPECT_GE(t.swara, last);
      last = t.swara;
    }
  }
  EXPECT_EQ(last, static_cast<int>(slow.swaras.size()) - 1);
  EXPECT_EQ(varisai::SwaraAt(slow, 7.9), -1);
  EXPECT_EQ(varisai::SwaraAt(slow, 9.5), 1);
  EXPECT_EQ(varisai::SwaraAt(slow, slow.TotalSeconds() + 1), -1);
}

TEST(VarisaiPlan, RefusesWhatCannotBeSung) {
  const music::RagaCatalog ragas;
  struct Case {
    varisai::PracticeChoice choice;
    const char* says;
  };
  const Case cases[] = {
      {{"sarali-1", "Mohanam", 60, 1, 146.8}, "Mohanam has no M, N"},
      {{"sarali-1", "Mayamalavagowla", 29, 1, 146.8}, "30 to 120"},
      {{"sarali-1", "Mayamalavagowla", 121, 1, 146.8}, "30 to 120"},
      {{"sarali-1", "Mayamalavagowla", 60, 4, 146.8}, ""},
      {{"sarali-99", "Mayamalavagowla", 60, 1, 146.8}, ""},
      {{"sarali-1", "Mohanm", 60, 1, 146.8}, "Mohanam"},
  };
  for (const Case& c : cases) {
    const auto plan = varisai::PlanExercise(c.choice, ragas);
    EXPECT_FALSE(plan.Ok()) << c.choice.ragaName << " " << c.choice.bpm << " " << c.choice.speed;
    EXPECT_NE(plan.Error().find(c.says), std::string::npos) << plan.Error();
  }
}

// The track the window plays lays each note where the report and the
// notation expect its swara (the track's first sample is the take's moment
// 0), at the swara's pitch on the instrument, ending by the next swara's
// place, and runs to the end of the take.
TEST(VarisaiTrack, EachNoteSoundsWhereItsSwaraIsExpected) {
  struct Case {
    const char* exercise;
    double bpm;
    int speed;
  };
  for (const Case& c : {Case{"sarali-1", 120, 1}, Case{"janta-2", 50, 3},
                        Case{"alankaram-triputa", 73, 2}, Case{"melsthayi-1", 37, 2}}) {
    SCOPED_TRACE(c.exercise);
    const varisai::ExercisePlan plan = Plan(c.exercise, "Mayamalavagowla", c.bpm, c.speed);
    const varisai::TrackLayout layout =
        varisai::LayExerciseTrack(plan, {GAMASYNTH_INSTRUMENT_FLUTE, 146.8 * 4, 0, true});
    ASSERT_EQ(layout.notes.size(), plan.swaras.size());
    for (std::size_t i = 0; i < plan.swaras.size(); ++i) {
      const varisai::TrackNote& note = layout.notes[i];
      const varisai::ExpectedSwara& swara = plan.swaras[i];
      // The nearest sample, a place halfway between two taking either.
      EXPECT_LE(std::abs(static_cast<double>(note.start) - swara.onsetSeconds * kRate), 0.5 + 1e-6)
          << i;
      EXPECT_NEAR(note.freq, 146.8 * 4 * swara.ratio, 0.01) << i;
      const double end = static_cast<double>(note.start) + note.script[3] * kRate / 100.0;
      EXPECT_LE(end, (swara.onsetSeconds + swara.lengthSeconds) * kRate + 0.5 + 1e-6) << i;
    }
    EXPECT_NEAR(static_cast<double>(layout.samples), plan.TotalSeconds() * kRate, 0.5);
  }
}

// The notes from the note source at their places over silence; the tala's
// clicks on its beats, claps louder than finger counts and nothing between;
// the count-in always clicks, the exercise only when asked.
TEST(VarisaiTrack, NotesAndClicksAreMixedOnTheirPlaces) {
  const varisai::ExercisePlan plan = Plan("sarali-1", "Mayamalavagowla", 120, 1);
  const varisai::TrackLayout quiet =
      varisai::LayExerciseTrack(plan, {GAMASYNTH_INSTRUMENT_VEENA, 146.8, 0, false});
  ASSERT_EQ(quiet.clicks.size(), 8u);  // the count-in's
  std::vector<int64_t> asked;
  const auto sums = varisai::SumTrack(quiet, [&](const varisai::TrackNote& note) {
    asked.push_back(note.start);
    return music::Outcome<std::vector<std::int16_t>>::Of(
        std::vector<std::int16_t>(static_cast<std::size_t>(note.script[3] * kRate / 200), 1000));
  });
  ASSERT_TRUE(sums.Ok()) << sums.Error();
  const std::vector<std::int16_t> track = varisai::MixedTrack(sums.Value());
  ASSERT_EQ(track.size(), static_cast<std::size_t>(quiet.samples));
  ASSERT_EQ(asked.size(), plan.swaras.size());
  for (const varisai::TrackNote& note : quiet.notes) {
    const auto at = static_cast<std::size_t>(note.start);
    EXPECT_EQ(track[at - 1], 0) << at;
    EXPECT_EQ(track[at], 1000) << at;
  }

  // Adi claps on beats 1, 5 and 7, with finger counts and waves between.
  const varisai::TrackLayout clicked =
      varisai::LayExerciseTrack(plan, {GAMASYNTH_INSTRUMENT_VEENA, 146.8, 0, true});
  ASSERT_EQ(clicked.clicks.size(), static_cast<std::size_t>(8 * (1 + plan.avartanams)));
  const auto clicks = varisai::SumTrack(clicked, nullptr);
  ASSERT_TRUE(clicks.Ok());
  const std::vector<std::int16_t> tala = varisai::MixedTrack(clicks.Value());
  // The loudest sample in the 20 ms from `from` seconds.
  const auto peak = [&](double from) {
    int loudest = 0;
    const auto first = static_cast<std::size_t>(std::lround(from * kRate));
    for (std::size_t i = first; i < first + kRate / 50; ++i) {
      loudest = std::max(loudest, std::abs(static_cast<int>(tala[i])));
    }
    return loudest;
  };
  for (int beat = 0; beat < 8 * (1 + plan.avartanams); ++beat) {
    const bool clap = beat % 8 == 0 || beat % 8 == 4 || beat % 8 == 6;
    const int here = peak(0.5 * beat);
    EXPECT_GT(here, 0) << beat;
    if (clap) {
      EXPECT_GT(here, 2 * peak(0.5)) << beat;  // a clap is louder than a finger count
    }
    EXPECT_EQ(peak(0.5 * beat + 0.25), 0) << beat;  // nothing between the beats
  }

  // A note that cannot be made stops the track, saying why.
  const auto failed = varisai::SumTrack(quiet, [](const varisai::TrackNote&) {
    return music::Outcome<std::vector<std::int16_t>>::Refused("no wave tables");
  });
  ASSERT_FALSE(failed.Ok());
  EXPECT_EQ(failed.Error(), "no wave tables");
}

// The take's replay: the voice at a quarter of its rate keeps a tone under
// the new Nyquist frequency and drops one above it.
TEST(VarisaiTrack, TheVoiceIsBroughtToTheOutputsRateWithoutAliases) {
  const auto level = [](double hz) {
    std::vector<std::int16_t> voice(44100);
    for (std::size_t i = 0; i < voice.size(); ++i) {
      voice[i] = static_cast<std::int16_t>(std::lround(
          10000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100)));
    }
    const std::vector<std::int16_t> quarter = varisai::QuarterRate(voice);
    EXPECT_EQ(quarter.size(), 11025u);
    double peak = 0;
    for (std::size_t i = 100; i + 100 < quarter.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<double>(quarter[i])));
    }
    return peak;
  };
  EXPECT_NEAR(level(440), 10000, 200);
  EXPECT_NEAR(level(3000), 10000, 400);
  EXPECT_LT(level(8000), 300);  // would fold to 3025 Hz
}

// The drone's output plays the track over the drone, from the track's first
// sample on.
TEST(VarisaiTrack, TheOutputPlaysTheTrackOverTheDrone) {
  varisai::TrackDroneSource source(std::make_unique<testing::ConstantDrone>(), {100, 200, 300},
                                   0.5);
  std::int16_t out[2];
  source.Render(out, 2);
  EXPECT_EQ(out[0], 5100);
  EXPECT_EQ(out[1], 5200);
  source.Render(out, 2);
  EXPECT_EQ(out[0], 5300);
  EXPECT_EQ(out[1], 5000);  // past the track: the drone alone
  EXPECT_EQ(source.Played(), 4u);
}

// A take sung from a fake microphone through aubio's detector: the report
// flags the swaras sung off, and only those.
TEST(VarisaiTake, ASungTakeIsScoredWithTheSwaraSungSharpFlagged) {
  const varisai::ExercisePlan plan = Plan("sarali-1", "Shankarabharanam", 90, 1);
  std::vector<testing::SungSwara> sung(plan.swaras.size());
  sung[2].centsOff = 30;  // the first G3
  testing::VarisaiVoice voice;
  voice.saHz = plan.choice.saHz;
  voice.vibratoGrowSeconds = 0.15;
  const testing::SungTake take = testing::SingVarisai(plan.swaras, sung, voice);

  testing::FakeCapture microphone;
  microphone.samples = take.samples;
  microphone.loseAtEnd = false;
  varisai::TakeCapture capture(microphone, [] { return pitch::MakeAubioPitchDetector(); });
  ASSERT_EQ(capture.Start(plan.TotalSeconds()).Error(), "");
  for (int i = 0; i < 2000 && capture.Running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(capture.Running());
  capture.Stop();
  EXPECT_EQ(microphone.closes, 1);
  EXPECT_NEAR(capture.HeardSeconds(), plan.TotalSeconds(), 0.011);
  EXPECT_EQ(capture.Voice().size(),
            static_cast<std::size_t>(std::lround(capture.HeardSeconds() * 44100)));
  const std::vector<varisai::SungFrame> frames =
      varisai::PlaceFrames(capture.FramesFrom(0), capture.Clock());
  const varisai::TakeReport report = varisai::MakeTakeReport(plan.choice.saHz, plan.swaras, frames);
  std::set<std::size_t> flagged;
  for (std::size_t i = 0; i < report.swaras.size(); ++i) {
    if (!report.swaras[i].right) flagged.insert(i);
  }
  EXPECT_EQ(flagged, std::set<std::size_t>{2});
  ASSERT_TRUE(report.swaras[2].pitchCents);
  EXPECT_NEAR(*report.swaras[2].pitchCents, 30, 6);
  ASSERT_FALSE(report.worst.empty());
  EXPECT_NE(report.worst[0].find("G3 in the ascent is"), std::string::npos) << report.worst[0];
}

// The learner sings with what the output plays. However late the output
// begins to play after its first block, and whatever delay the output and
// the microphone add, the take is timed against the moment the track was
// heard, and its report is the same.
TEST(VarisaiTake, TheTimingIsReadAgainstTheTrackAsItWasHeard) {
  const varisai::ExercisePlan plan = Plan("sarali-1", "Shankarabharanam", 90, 2);
  std::vector<testing::SungSwara> sung(plan.swaras.size());
  // The first swara enters from silence on its place; the others about it.
  for (std::size_t i = 1; i < sung.size(); ++i) {
    sung[i].shiftSeconds = 0.01 * (static_cast<double>(i % 5) - 2.0);
  }
  sung[5].shiftSeconds = -0.09;  // early past the tolerance
  testing::VarisaiVoice voice;
  voice.saHz = plan.choice.saHz;
  voice.vibratoGrowSeconds = 0.15;
  const testing::SungTake take = testing::SingVarisai(plan.swaras, sung, voice);

  struct Case {
    const char* what;
    double startSeconds;  // from the output's first block to its first sample played
    double outputDelay;   // from played to heard
    double captureDelay;  // from taken to read
  };
  const Case cases[] = {
      // clang-format off
      {"no delay",        0,      0,      0},
      {"a slow start",    0.3537, 0,      0},
      {"an output delay", 0,      0.1234, 0},
      {"a capture delay", 0,      0,      0.0467},
      {"all three",       0.3537, 0.1234, 0.0467},
      // clang-format on
  };
  std::vector<double> timingOf;  // the first case's, each swara's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeRoom room(c.captureDelay);
    testing::FakeCapture microphone;
    microphone.samples = take.samples;
    microphone.room = &room;
    testing::FakeOutput output;
    output.room = &room;
    output.startSeconds = c.startSeconds;
    output.delaySeconds = c.outputDelay;
    varisai::TakeCapture capture(microphone, [] { return pitch::MakeAubioPitchDetector(); });
    sing::DroneStreamer drone(output);
    ASSERT_EQ(capture.Start(plan.TotalSeconds() + 1.0).Error(), "");
    ASSERT_EQ(drone
                  .Start(std::make_unique<varisai::TrackDroneSource>(
                             nullptr, std::vector<std::int16_t>{}, 1.0),
                         1.0)
                  .Error(),
              "");
    for (int i = 0; i < 4000 && capture.Running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(capture.Running());
    drone.Interrupt();
    capture.Stop();

    const std::optional<double> heard = output.FirstSampleHeardAt();
    ASSERT_TRUE(heard);
    const std::optional<double> trackStart = capture.TakeSecondsAt(*heard);
    ASSERT_TRUE(trackStart);
    const varisai::TakeReport report = varisai::MakeTakeReport(
        plan.choice.saHz, plan.swaras, capture.FramesAgainstTrack(*trackStart));
    std::set<std::size_t> flagged;
    // Against the first case's: each swara within the detector's hop (the
    // take falls differently on its hops), and no shift of them all.
    double worst = 0;
    double shift = 0;
    for (std::size_t i = 0; i < report.swaras.size(); ++i) {
      const varisai::SwaraResult& r = report.swaras[i];
      if (!r.right) flagged.insert(i);
      ASSERT_TRUE(r.timingMs) << i;
      // The first swara enters from silence, where the onset reads later.
      if (i > 0) {
        EXPECT_NEAR(*r.timingMs, 1000 * take.truth[i].shiftSeconds, 15) << "swara " << i;
      }
      if (timingOf.size() < report.swaras.size()) {
        timingOf.push_back(*r.timingMs);
      } else {
        worst = std::max(worst, std::abs(*r.timingMs - timingOf[i]));
        shift += (*r.timingMs - timingOf[i]) / static_cast<double>(report.swaras.size());
      }
    }
    EXPECT_EQ(flagged, std::set<std::size_t>{5});
    const double hopMs = 1000.0 * static_cast<double>(pitch::AubioPitchDetector::kHop) / 44100.0;
    EXPECT_LE(worst, hopMs);
    EXPECT_LE(std::abs(shift), 2.0);
    std::printf(
        "%s: the track began %.4f s into the take; timing %+.1f ms on average, at most "
        "%.1f ms, from the first case's\n",
        c.what, *trackStart, shift, worst);
  }
}

VarisaiReportRecord SampleReport(const std::string& exercise, double score, double pitch) {
  VarisaiReportRecord r;
  r.finishedAtMs = 1'760'000'000'000 + static_cast<std::int64_t>(pitch * 1000);
  r.exercise = exercise;
  r.raga = "Mayamalavagowla";
  r.speed = 2;
  r.bpm = 72;
  r.saHz = 146.8;
  r.score = score;
  r.medianAbsPitchCents = pitch;
  r.medianAbsTimingMs = 2 * pitch;
  r.swaras = 16;
  r.missed = 1;
  r.worst = "G3 in the ascent is 18 cents flat on average\n";
  return r;
}

TEST(VarisaiHistory, KeepsEachReportBesideTheRoundsAndReadsThemPerExercise) {
  testing::TempFolder folder;
  const std::string path = folder.File("data/history.sqlite3");
  const VarisaiReportsRead none = ReadVarisaiReports(path, "");  // no file yet
  EXPECT_TRUE(none.reports.empty());
  EXPECT_EQ(none.message, "");

  // An ear-test history of an older program is brought up to date, its
  // rounds kept.
  {
    SqliteHistory rounds;
    ASSERT_TRUE(rounds.Open(folder.File("data/history.sqlite3")));
    RoundRecord round;
    round.finishedAtMs = 5;
    round.target = "pa";
    ASSERT_TRUE(rounds.Append(round));
  }
  VarisaiReportRecord first = SampleReport("sarali-1", 0.5, 10);
  first.medianAbsTimingMs.reset();  // a take with no onset found
  for (const VarisaiReportRecord& report :
       {first, SampleReport("janta-1", 0.9, 4), SampleReport("sarali-1", 0.75, 20),
        SampleReport("sarali-1", 1.0, 30)}) {
    const music::Outcome<void> kept = AppendVarisaiReport(path, report);
    ASSERT_TRUE(kept.Ok()) << kept.Error();
  }

  const VarisaiReportsRead sarali1 = ReadVarisaiReports(path, "sarali-1");
  EXPECT_EQ(sarali1.message, "");
  const std::vector<VarisaiReportRecord>& sarali = sarali1.reports;
  ASSERT_EQ(sarali.size(), 3u);
  EXPECT_EQ(sarali[0], first);
  EXPECT_EQ(sarali[2], SampleReport("sarali-1", 1.0, 30));
  EXPECT_EQ(ReadVarisaiReports(path, "").reports.size(), 4u);
  EXPECT_TRUE(ReadVarisaiReports(path, "x' OR 1=1 --").reports.empty());

  const VarisaiProgress p = SummariseReports(sarali);
  EXPECT_EQ(p.sessions, 3);
  EXPECT_DOUBLE_EQ(*p.medianScore, 0.75);
  EXPECT_DOUBLE_EQ(*p.medianAbsPitchCents, 20);
  EXPECT_DOUBLE_EQ(*p.medianAbsTimingMs, 50);  // of 40 and 60: the first had none
  EXPECT_FALSE(SummariseReports({}).medianScore);

  // The ear test still reads its rounds from the same file.
  const HistoryRead read = ReadHistory(path);
  EXPECT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.rounds.size(), 1u);
  EXPECT_EQ(read.rounds[0].target, "pa");
}

TEST(VarisaiHistory, AFileThatIsNotAHistoryIsLeftAlone) {
  testing::TempFolder folder;
  const std::string path = folder.File("history.sqlite3");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE varisai_reports (x); PRAGMA user_version=1", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const music::Outcome<void> kept = AppendVarisaiReport(path, SampleReport("sarali-1", 1, 1));
  EXPECT_FALSE(kept.Ok());
  EXPECT_NE(kept.Error().find("not a Nadavex history"), std::string::npos) << kept.Error();
}

}  // namespace
}  // namespace nadavex
