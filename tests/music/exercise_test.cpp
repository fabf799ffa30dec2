// The varisai exercises as data, and singing them in a raga.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "music/exercises.h"
#include "music/raga_catalog.h"

namespace nadavex::music {
namespace {

// Takes varisai exercises through their stages: notation in scale degrees is parsed against a tala
// into places, the places are given a raga's swaras, and the result is formatted or timed. Read
// joins the lookup and the parsing for tests that want ready places. When either step fails it
// records a test failure and returns an empty list, so callers that go on to front() or back()
// check for empty first. Degrees count from 0 for S to 6 for N, with the octave held apart, 0
// being the middle one. Later tests use a fixture that owns the raga catalogue.
std::vector<ExercisePlace> Read(const char* id) {
  const Outcome<const Exercise*> exercise = FindExercise(id);
  if (!exercise.Ok()) {
    ADD_FAILURE() << exercise.Error();
    return {};
  }
  Outcome<std::vector<ExercisePlace>> places = ReadExercise(*exercise.Value());
  if (!places.Ok()) {
    ADD_FAILURE() << id << ": " << places.Error();
    return {};
  }
  return places.Value();
}

TEST(Exercises, TheWholeSetIsThere) {
  std::map<std::string, int> perKind;
  for (const Exercise& e : Exercises()) {
    const std::string id = e.id;
    // The kind is the text before the first hyphen, so "sarali-14" adds to "sarali". An id without
    // a hyphen would be counted under its whole text.
    ++perKind[id.substr(0, id.find('-'))];
  }
  // Looking up a kind that was not counted gives 0, so a missing kind fails here as a wrong
  // number.
  EXPECT_EQ(perKind["sarali"], 14);
  // A lower bound leaves room for more exercises of this kind, while the sarali and alankaram sets
  // have a fixed size.
  EXPECT_GE(perKind["janta"], 8);
  EXPECT_GE(perKind["dhattu"], 4);
  EXPECT_GE(perKind["melsthayi"], 4);
  EXPECT_GE(perKind["mandrasthayi"], 4);
  EXPECT_EQ(perKind["alankaram"], 7);
  for (const char* id :
       {"sarali-1", "sarali-14", "janta-3", "alankaram-triputa", "alankaram-eka"}) {
    EXPECT_TRUE(FindExercise(id).Ok()) << id;
  }
  // One past the last sarali, to show that an id outside the set is an error.
  EXPECT_FALSE(FindExercise("sarali-15").Ok());
}

// Read against its tala, every exercise is whole avartanams: each anga
// holds one place per beat, and nothing is left over.
TEST(Exercises, EveryExerciseFillsWholeAvartanamsOfItsTala) {
  for (const Exercise& e : Exercises()) {
    SCOPED_TRACE(e.id);
    const Outcome<Tala> tala = TalaById(e.talaId);
    // A fatal check inside the loop ends the whole test, so the exercises after a bad one are not
    // looked at in that run.
    ASSERT_TRUE(tala.Ok());
    const Outcome<std::vector<ExercisePlace>> places = ReadExercise(e);
    ASSERT_TRUE(places.Ok()) << places.Error();
    // Avartanams are numbered from 0, so the last place's number plus one is how many there are.
    // With Adi's 8 beats, a last number of 1 means 2 avartanams and 16 places.
    const auto avartanams = static_cast<std::size_t>(places.Value().back().avartanam + 1);
    EXPECT_EQ(places.Value().size(),
              avartanams * static_cast<std::size_t>(tala.Value().BeatCount()));
    // A held place lengthens the swara before it, and the first place has none.
    EXPECT_FALSE(places.Value().front().held);
  }
}

TEST(Exercises, EverySaraliStartsAndEndsOnSa) {
  for (int n = 1; n <= 14; ++n) {
    const std::string id = "sarali-" + std::to_string(n);
    const std::vector<ExercisePlace> places = Read(id.c_str());
    ASSERT_FALSE(places.empty()) << id;
    EXPECT_EQ(places.front().degree, 0) << id;
    EXPECT_EQ(places.back().degree, 0) << id;
    // Degree 0 is Sa in any octave, so the octave has to be checked too, or an ending on the upper
    // Sa would pass.
    EXPECT_EQ(places.back().octave, 0) << id << " ends on the middle Sa";
  }
}

// An alankaram's line is one avartanam of its tala, rising to the upper Sa
// and coming back down to Sa.
TEST(Exercises, AlankaramLinesAreOneAvartanamOfTheirTala) {
  struct Case {
    const char* id;
    int beats;
  } cases[] = {{"alankaram-dhruva", 14}, {"alankaram-matya", 10},  {"alankaram-rupaka", 6},
               {"alankaram-jhampa", 10}, {"alankaram-triputa", 7}, {"alankaram-ata", 14},
               {"alankaram-eka", 4}};
  for (const Case& c : cases) {
    const std::vector<ExercisePlace> places = Read(c.id);
    ASSERT_FALSE(places.empty()) << c.id;
    // Value() needs no check of its own here: Read gave places, so this id was found. The tala
    // comes from the exercise's own talaId, which lets the next check catch an exercise tied to
    // the wrong tala.
    const Outcome<Tala> tala = TalaById(FindExercise(c.id).Value()->talaId);
    EXPECT_EQ(tala.Value().BeatCount(), c.beats) << c.id;
    // A remainder of 0 accepts several avartanams but not a part of one: 8 places pass in a tala
    // of 4 beats, 10 do not.
    EXPECT_EQ(places.size() % static_cast<std::size_t>(c.beats), 0u) << c.id;
    int highest = 0;
    // Seven degrees make an octave, so this sum puts places of different octaves on one rising
    // scale: the middle N is 6 + 0 = 6 and the upper Sa is 0 + 7 = 7. Comparing degrees alone
    // would rank N above the upper Sa.
    for (const ExercisePlace& p : places) highest = std::max(highest, p.degree + 7 * p.octave);
    EXPECT_EQ(highest, 7) << c.id << " reaches the upper Sa";
    EXPECT_EQ(places.back().degree + 7 * places.back().octave, 0) << c.id;
  }
}

TEST(Exercises, OctaveMarksAndHeldPlaces) {
  const Outcome<Tala> eka = TalaById("eka-chatushra");
  // A comma joined to a letter lowers it an octave, while a comma standing alone holds the place
  // before it. The spaces therefore decide the meaning: "N," is one low N, and "S ," is S over two
  // places.
  const Outcome<std::vector<ExercisePlace>> read =
      ParseDegreeNotation("N, S , R' || P,, , D G ||", eka.Value());
  ASSERT_TRUE(read.Ok()) << read.Error();
  // A held place repeats the degree and octave of the swara it extends, as the low P with octave
  // -2 does. The fourth value goes from 0 to 1 after the first ||, since it numbers the avartanam.
  const std::vector<ExercisePlace> expected = {
      {false, 6, -1, 0, 0}, {false, 0, 0, 0, 0}, {true, 0, 0, 0, 0},  {false, 1, 1, 0, 0},
      {false, 4, -2, 1, 0}, {true, 4, -2, 1, 0}, {false, 5, 0, 1, 0}, {false, 2, 0, 1, 0}};
  EXPECT_EQ(read.Value(), expected);
}

TEST(Exercises, NotationThatDoesNotFitItsTalaIsRefused) {
  const Tala adi = AdiTala();
  // Adi's parts hold 4, 2 and 2 beats. "S R G |" is thus one place short in the first part, and "S
  // R G M | P D ||" closes with the third part still to come. The messages number avartanams and
  // parts from 1, unlike the avartanam field in a place, which starts at 0.
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"S R G | P D | N S' ||", "3 places where Adi has 4 beats (avartanam 1, part 1)"},
      {"S R G M | P D ||", "an avartanam ends after 2 of 3 parts"},
      {"S R G M | P D | N S' | S ||", "more parts than Adi has"},
      {"S R G M | P D | N S' || S", "not closed by ||"},
      {", R G M | P D | N S' ||", "a held place needs a swara before it"},
      {"S R2 G M | P D | N S' ||", "\"R2\" is not a degree"},
      {"S R G M | P D | N S',' ||", "\"S','\" is not a degree"},
      {"", "no swaras"},
  };
  for (const Case& c : cases) {
    const Outcome<std::vector<ExercisePlace>> read = ParseDegreeNotation(c.text, adi);
    ASSERT_FALSE(read.Ok()) << c.text;
    // Only a fragment has to appear, so the words around it may change but the fragment itself may
    // not.
    EXPECT_NE(read.Error().find(c.says), std::string::npos) << c.text << ": " << read.Error();
  }
}

class InARaga : public ::testing::Test {
 protected:
  // The lookup accepts common names, so "Kalyani" gives the melakarta Mechakalyani. The check is a
  // non-fatal one because a fatal GoogleTest assertion can stand only in a function that returns
  // void.
  const Raga& Named(const char* name) {
    const Outcome<const Raga*> raga = catalog_.Find(name);
    EXPECT_TRUE(raga.Ok()) << raga.Error();
    return *raga.Value();
  }
  const RagaCatalog catalog_;
};

TEST_F(InARaga, DegreesTakeTheRagasSwaras) {
  struct Case {
    const char* exercise;
    const char* raga;
    // A null here means that only success is checked, not the swaras.
    const char* sung;
  } cases[] = {
      {"sarali-1", "Mayamalavagowla", "S R1 G3 M1 | P D1 | N3 S' || S' N3 D1 P | M1 G3 | R1 S ||"},
      {"sarali-1", "Kalyani", "S R2 G3 M2 | P D2 | N3 S' || S' N3 D2 P | M2 G3 | R2 S ||"},
      {"alankaram-eka", "Hanumatodi", nullptr},
      // Bhairavi's D is D2 going up and D1 coming down: exercises take the parent's D1.
      {"sarali-1", "Bhairavi", "S R2 G2 M1 | P D1 | N2 S' || S' N2 D1 P | M1 G2 | R2 S ||"},
  };
  for (const Case& c : cases) {
    const Outcome<std::vector<RagaPlace>> sung = InRaga(Read(c.exercise), Named(c.raga));
    ASSERT_TRUE(sung.Ok()) << c.exercise << " in " << c.raga << ": " << sung.Error();
    if (c.sung != nullptr) {
      // FormatPlaces is given no tala, so the bars it writes come from what the places carry from
      // the notation. Degree 1 of the same exercise is R1 in Mayamalavagowla and R2 in Kalyani.
      EXPECT_EQ(FormatPlaces(sung.Value()), c.sung);
    }
  }
}

TEST_F(InARaga, OctavesAndHeldPlacesCarryOver) {
  const Outcome<std::vector<RagaPlace>> sung =
      InRaga(Read("mandrasthayi-1"), Named("Shankarabharanam"));
  ASSERT_TRUE(sung.Ok()) << sung.Error();
  const std::string text = FormatPlaces(sung.Value());
  // These 25 characters are the first two parts with the space after the second bar, and the next
  // 6 are the last part with its close. The low swaras keep their commas, and the lone comma is
  // still a held place.
  EXPECT_EQ(text.substr(0, 25), "S N3, D2, P, | D2, N3, | ") << text;
  EXPECT_EQ(text.substr(25, 6), "S , ||") << text;
}

TEST_F(InARaga, ARagaWithoutADegreeIsRefusedNamingIt) {
  struct Case {
    const char* exercise;
    const char* raga;
    // The missing degrees are listed together in scale order, so one message tells the whole
    // misfit.
    const char* says;
  } cases[] = {
      {"sarali-1", "Mohanam", "Mohanam has no M, N, which this exercise needs"},
      {"janta-1", "Hindolam", "Hindolam has no R, P"},
      {"alankaram-triputa", "Madhyamavati", "Madhyamavati has no G, D"},
  };
  for (const Case& c : cases) {
    const Outcome<std::vector<RagaPlace>> sung = InRaga(Read(c.exercise), Named(c.raga));
    ASSERT_FALSE(sung.Ok()) << c.exercise << " in " << c.raga;
    EXPECT_NE(sung.Error().find(c.says), std::string::npos) << sung.Error();
  }
  // A pentatonic raga still sings an exercise that keeps to its degrees.
  const Outcome<Tala> eka = TalaById("eka-chatushra");
  // The phrase uses S, R, G, P and D, the five degrees Mohanam has. What matters is the degrees an
  // exercise uses, not whether the raga has all seven.
  const Outcome<std::vector<ExercisePlace>> phrase =
      ParseDegreeNotation("S R G P || D S' , , ||", eka.Value());
  ASSERT_TRUE(phrase.Ok());
  const Outcome<std::vector<RagaPlace>> mohanam = InRaga(phrase.Value(), Named("Mohanam"));
  ASSERT_TRUE(mohanam.Ok()) << mohanam.Error();
  EXPECT_EQ(FormatPlaces(mohanam.Value()), "S R2 G3 P || D2 S' , , ||");
}

TEST(Exercises, ListLineShowsIdTalaAndNotation) {
  const Outcome<const Exercise*> e = FindExercise("alankaram-triputa");
  ASSERT_TRUE(e.Ok());
  const std::string line = ExerciseListLine(*e.Value());
  // The inner search finds the first tab and the outer one starts just after it, so the cut falls
  // at the second tab and leaves the id and the tala's name.
  EXPECT_EQ(line.substr(0, line.find('\t', line.find('\t') + 1)),
            "alankaram-triputa\tTisra jati Triputa");
  // The notation is the last column, and its first 20 characters are exactly the first avartanam
  // with its close.
  EXPECT_EQ(line.substr(line.rfind('\t') + 1, 20), "S R G | S R | G M ||");
}

// Held places lengthen the swara before them; each speed halves the place.
TEST_F(InARaga, SpeedsSetWhereEachSwaraStartsAndHowLongItLasts) {
  const Outcome<std::vector<RagaPlace>> sung =
      InRaga(Read("sarali-5"), Named("Mayamalavagowla"));  // S R G M | P , | S R ...
  ASSERT_TRUE(sung.Ok());
  // The held place makes no entry of its own, so P is entry 4 and the S after it is entry 5. P
  // stands on place 4 and covers two places. At speed 3 four places share a beat, giving a start
  // of 4/4 = 1, a length of 2/4 = 0.5 and a next start of 6/4 = 1.5.
  struct Case {
    int speed;
    double pStart, pBeats, nextStart;
  } cases[] = {{1, 4, 2, 6}, {2, 2, 1, 3}, {3, 1, 0.5, 1.5}};
  for (const Case& c : cases) {
    const Outcome<std::vector<TimedSwara>> timed = TimedSwaras(sung.Value(), c.speed);
    ASSERT_TRUE(timed.Ok());
    const std::vector<TimedSwara>& t = timed.Value();
    // Entries 4 and 5 are read below, so a shorter list must stop the test here.
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(FormatSwara(t[4].swara), "P");
    EXPECT_DOUBLE_EQ(t[4].startBeat, c.pStart) << "speed " << c.speed;
    EXPECT_DOUBLE_EQ(t[4].beats, c.pBeats) << "speed " << c.speed;
    EXPECT_DOUBLE_EQ(t[5].startBeat, c.nextStart) << "speed " << c.speed;
    // The place counts positions in the notation, held ones included, so it stays 6 at every speed
    // while the start beat changes.
    EXPECT_EQ(t[5].place, 6u);
  }
  EXPECT_FALSE(TimedSwaras(sung.Value(), 4).Ok());
}

}  // namespace
}  // namespace nadavex::music
