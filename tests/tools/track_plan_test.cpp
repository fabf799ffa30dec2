/*
 * Checks the plan of a render before any sound is made: which notes, clicks and drone a request
 * turns into, and at which samples. PlanPhrase and PlanExercise take a request and the shared raga
 * catalog and give either a plan or an error text, so Ok() is checked before Value() is read.
 * Places are counted in samples from the start of the track, whose first note or click lies at
 * sample 1653. Phrase notes follow at a fixed step, exercise notes and clicks on a beat grid.
 */
#include "render/track_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gamasynth.h"
#include "music/exercises.h"
#include "music/talas.h"

namespace nadavex::render {
namespace {

const music::RagaCatalog& Catalog() {
  static const music::RagaCatalog catalog;
  return catalog;
}

// Fields left alone keep RenderRequest's defaults, and the expected figures below lean on them:
// notes of 70 centiseconds and a Sa of 164.8 Hz, for example.
RenderRequest PhraseRequest(const char* raga, const char* phrase) {
  RenderRequest r;
  r.mode = RenderMode::kPhrase;
  r.raga = raga;
  r.phrase = phrase;
  r.outputPath = "x.wav";
  return r;
}

RenderRequest ExerciseRequest(const char* id, const char* raga) {
  RenderRequest r;
  r.mode = RenderMode::kExercise;
  r.exercise = id;
  r.raga = raga;
  r.outputPath = "x.wav";
  return r;
}

// What the tool refuses is the raga model's own message.
TEST(TrackPlan, RefusalsNameTheFault) {
  struct Case {
    RenderRequest request;
    std::string error;
  };
  // Three of the expected texts are asked of the music library itself, so rewording a message
  // there does not break this table. Faults in the phrase get the --phrase: prefix; an unknown
  // raga or exercise does not.
  const Case cases[] = {
      {PhraseRequest("Mohanm", "S R2"),
       "no raga is named \"Mohanm\"; the nearest names are Mohanam, Sahana and Pavani"},
      {PhraseRequest("Mayamalavagowla", "S R2 G3"),
       "--phrase: R2 is not a swara of Mayamalavagowla"},
      {PhraseRequest("Hamsadhwani", "S G1"),
       "--phrase: G1 is not a swara of Hamsadhwani (it has R2 on that place)"},
      {PhraseRequest("Kalyani", "S X1"), "--phrase: " + music::ParseSwaras("X1").Error()},
      {ExerciseRequest("sarali-3", "Mohanam"), "Mohanam has no M, N, which this exercise needs"},
      {ExerciseRequest("sarali-99", "Kalyani"), music::FindExercise("sarali-99").Error()},
      {ExerciseRequest("sarali-1", "Kalyanee x"), Catalog().Find("Kalyanee x").Error()},
  };
  for (const Case& k : cases) {
    const auto plan = k.request.mode == RenderMode::kPhrase ? PlanPhrase(k.request, Catalog())
                                                            : PlanExercise(k.request, Catalog());
    EXPECT_FALSE(plan.Ok()) << k.error;
    EXPECT_EQ(plan.Error(), k.error);
  }
}

// Notes back to back after the lead-in, each the program's note script less
// its rest: set, pitch word (tenths of Hz), centiseconds.
TEST(TrackPlan, APhraseIsItsSwarasAtTheirRatiosNoteAfterNote) {
  struct Case {
    RenderRequest request;
    std::vector<std::array<int32_t, 3>> notes;  // set, pitch word, cs
    int32_t instrument, weight;
    double droneSa;
  };
  // The flute sounds Sa at four times the drone's 130.8 Hz, 523.2 Hz, hence 5232. The comma lowers
  // G3 an octave: 523.2 x 5/4 / 2 = 327.0 Hz, hence 3270; the apostrophe doubles S to 10464.
  RenderRequest flute = PhraseRequest("Mayamalavagowla", "S R1 G3, S'");
  flute.instrument = InstrumentChoice::kFlute;
  flute.sruthi = 0;
  flute.phraseNoteCs = 40;
  flute.drone = DroneVolume::kHigh;
  RenderRequest ownSa = PhraseRequest("shankarabharanam", "S P D2'");
  ownSa.tamburaSaHz = 138.6;
  ownSa.tamburaCents = 50;
  ownSa.drone = DroneVolume::kMedium;
  // 50 cents up from 138.6 Hz is about 142.66 Hz. In tenths of Hz, P at 3/2 is tuned x 15, and D2'
  // at 5/3 an octave up is tuned x 10 x 10/3 = tuned x 100/3, about 4755.
  const double tuned = 138.6 * std::pow(2.0, 50 / 1200.0);
  const Case cases[] = {
      {PhraseRequest("mayamalavagowla", "S R1 G3 M1 P D1 N3 S'"),
       {{0, 1648, 70},
        {0, 1758, 70},  // 164.8 x 16/15 = 175.79
        {1, 2060, 70},
        {1, 2197, 70},  // 219.73
        {2, 2472, 70},
        {2, 2637, 70},  // 263.68
        {2, 3090, 70},
        {3, 3296, 70}},
       1,
       0,
       164.8},
      {flute, {{3, 5232, 40}, {3, 5581, 40}, {3, 3270, 40}, {3, 10464, 40}}, 4, 8, 130.8},
      {ownSa,
       {{0, static_cast<int32_t>(std::lround(tuned * 10)), 70},
        {1, static_cast<int32_t>(std::lround(tuned * 15)), 70},
        {4, static_cast<int32_t>(std::lround(tuned * 100 / 3)), 70}},
       1,
       4,
       tuned},
  };
  for (const Case& k : cases) {
    const auto plan = PlanPhrase(k.request, Catalog());
    ASSERT_TRUE(plan.Ok()) << plan.Error();
    const TrackPlan& p = plan.Value();
    EXPECT_EQ(p.instrument, k.instrument);
    EXPECT_EQ(p.droneWeight, k.weight);
    EXPECT_NEAR(p.droneSaHz, k.droneSa, 1e-9);
    EXPECT_TRUE(p.clicks.empty());
    ASSERT_EQ(p.notes.size(), k.notes.size());
    // A fraction of a sample is dropped here, once, so the starts are exact multiples of this step
    // and not places rounded one by one.
    const int64_t step = GAMASYNTH_SAMPLE_RATE * k.request.phraseNoteCs / 100;
    for (std::size_t i = 0; i < p.notes.size(); ++i) {
      const TrackNote& n = p.notes[i];
      EXPECT_EQ(n.start, 1653 + static_cast<int64_t>(i) * step) << i;
      const TrackNoteWords expected{GAMASYNTH_NOTE(1), k.notes[i][0],        k.notes[i][1],
                                    k.notes[i][2],     GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
      EXPECT_EQ(n.script, expected) << "note " << i;
    }
    // The track ends one step after the last note's start, with no tail added.
    EXPECT_EQ(p.samples, 1653 + static_cast<int64_t>(k.notes.size()) * step);
  }
}

// Each swara on its place of the grid (the count-in first), lasting whole
// centiseconds that end by the next place.
TEST(TrackPlan, AnExercisesSwarasStartOnTheirPlacesOfTheBeatGrid) {
  for (int speed : {1, 2, 3}) {
    for (int bpm : {30, 60, 90, 120}) {
      RenderRequest r = ExerciseRequest("janta-1", "Mayamalavagowla");
      r.speed = speed;
      r.bpm = bpm;
      const auto plan = PlanExercise(r, Catalog());
      ASSERT_TRUE(plan.Ok()) << plan.Error();
      const auto raga = Catalog().Find("Mayamalavagowla");
      // The expected places come from the music library, so the test is of turning beats into
      // samples and centiseconds, not of reading the exercise.
      const auto places = music::InRaga(
          music::ReadExercise(*music::FindExercise("janta-1").Value()).Value(), *raga.Value());
      const auto timed = music::TimedSwaras(places.Value(), speed).Value();
      const TrackPlan& p = plan.Value();
      ASSERT_EQ(p.notes.size(), timed.size());
      const double beat = 60.0 * GAMASYNTH_SAMPLE_RATE / bpm;
      for (std::size_t i = 0; i < timed.size(); ++i) {
        // The 8 is the count-in, one avartanam. A place need not be a whole sample, and the plan
        // may differ from it only by rounding to the nearest.
        const double place = 1653 + (8 + timed[i].startBeat) * beat;
        EXPECT_LE(std::abs(static_cast<double>(p.notes[i].start) - place), 0.5);
        const int64_t end = p.notes[i].start + GAMASYNTH_SAMPLE_RATE * p.notes[i].script[3] / 100;
        const double next = 1653 + (8 + timed[i].startBeat + timed[i].beats) * beat;
        EXPECT_LE(static_cast<double>(end), next + 0.5);
        // Whole centiseconds leave less than one over, a hundredth of GAMASYNTH_SAMPLE_RATE in
        // samples. The 112 must hold that and the rounding of the start and of the division above,
        // so it goes with the sample rate.
        EXPECT_GT(static_cast<double>(end), next - 112) << "no gap of a centisecond or more";
      }
    }
  }
}

// Adi: a clap on beats 1, 5 and 7, finger counts on 2-4 and waves on 6 and
// 8. The count-in clicks always; --tala-clicks off silences the rest.
TEST(TrackPlan, ClicksFollowTheTalasActions) {
  struct Case {
    const char* exercise;
    int beatsPerAvartanam;
    std::vector<int> claps;  // beats of an avartanam with a clap; the others are soft
  };
  const Case cases[] = {
      {"sarali-1", 8, {0, 4, 6}},
      {"alankaram-rupaka", 6, {0, 2}},      // drutam, then a chatushra laghu
      {"alankaram-triputa", 7, {0, 3, 5}},  // tisra laghu, two drutams
      {"alankaram-eka", 4, {0}},
  };
  for (const Case& k : cases) {
    for (bool clicks : {true, false}) {
      RenderRequest r = ExerciseRequest(k.exercise, "Kalyani");
      r.talaClicks = clicks;
      const auto plan = PlanExercise(r, Catalog());
      ASSERT_TRUE(plan.Ok()) << plan.Error();
      const TrackPlan& p = plan.Value();
      const double beat = GAMASYNTH_SAMPLE_RATE;  // 60 bpm
      const auto beats =
          static_cast<int>(std::lround(static_cast<double>(p.samples - 1653) / beat));
      EXPECT_EQ(beats % k.beatsPerAvartanam, 0) << k.exercise;
      // With clicks off only the count-in is left, one avartanam: 8 clicks for sarali-1.
      ASSERT_EQ(p.clicks.size(), static_cast<std::size_t>(clicks ? beats : k.beatsPerAvartanam))
          << k.exercise;
      for (std::size_t i = 0; i < p.clicks.size(); ++i) {
        EXPECT_EQ(p.clicks[i].at, 1653 + static_cast<int64_t>(i) * GAMASYNTH_SAMPLE_RATE);
        // The count-in is a whole avartanam, so the remainder holds across it: in sarali-1 click
        // 12 is 12 % 8 = 4, a clap.
        const int inAvartanam = static_cast<int>(i) % k.beatsPerAvartanam;
        const bool clap = std::find(k.claps.begin(), k.claps.end(), inAvartanam) != k.claps.end();
        EXPECT_EQ(p.clicks[i].kind, clap ? ClickKind::kClap : ClickKind::kSoft)
            << k.exercise << " beat " << i;
      }
      EXPECT_EQ(p.notes.front().start, 1653 + k.beatsPerAvartanam * GAMASYNTH_SAMPLE_RATE);
    }
  }
}

}  // namespace
}  // namespace nadavex::render
