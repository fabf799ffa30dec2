/*
 * Plays ear-test rounds through the real tuning model, with fakes for sound, labels, random draws,
 * time and history. Control runs both ways: the session sets up a round in the model through
 * ModelRoundTuning, and the model reports steps, played notes and results back to the session as
 * its observer. The tests therefore act on the model as a learner would, then read the session's
 * phase and counters and the records in the history. The score cases at the end call ScoreOf
 * directly, without a session.
 */
#include "practice/ear_test/ear_test_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "practice/ear_test/round_score.h"
#include "practice/ear_test/seeded_random.h"
#include "practice/ear_test/start_offset.h"
#include "practice/ear_test/target_choices.h"
#include "practice_fakes.h"

namespace nadavex {
namespace {

using testing::FakeNotePlayer;
using testing::FakeTuningLabels;
using testing::ManualClock;
using testing::ModelRoundTuning;
using testing::RecordingHistory;
using testing::ScriptedRandom;

// This is 164.8f * 3 / 2 as float arithmetic rounds it, one float step above the float nearest
// 247.2. The tests compare it for equality, so a plain 247.2f would not do.
constexpr float kPa = 247.20001220703125f;

// A session over the real tuning model at its start state (sruthi E, veena,
// pa). The scripted draws give a start 85 cents sharp: 20 + 0.5 * 130, and
// 0.9 is the upper side.
class EarTestRounds : public ::testing::Test {
 protected:
  // The destructor clears the observer before the members go, so the model is not left pointing at
  // a destroyed session. A test that registers a session of its own takes this one's place, and
  // only the registered one hears the model.
  EarTestRounds() { model.SetObserver(&session); }
  ~EarTestRounds() override { model.SetObserver(nullptr); }

  std::string Shown() { return labels.current[TuningLabel::lblShow]; }

  // The order matters: the model is built on the player and labels, the tuning on the model, and
  // the session on the tuning, draws, clock and history. Members are built in this order and
  // destroyed in reverse.
  FakeNotePlayer player;
  FakeTuningLabels labels;
  TuningModel model{player, labels};
  ModelRoundTuning tuning{model, labels};
  ScriptedRandom random{{0.5, 0.9}};
  ManualClock clock;
  RecordingHistory history;
  EarTestSession session{tuning, random, clock, history};
};

TEST_F(EarTestRounds, StartsOffTheChosenTargetKeepingSruthiAndInstrumentAndShowingNoNumber) {
  model.ChooseInstrument(InstrumentOption::kFlute);
  model.ChooseSruthi(4);
  model.ShowResult();  // an old result that must not stay on show
  // Forgets the writes of the setup above, so that the count below covers NewRound alone.
  labels.writes.clear();

  ASSERT_TRUE(session.NewRound());

  const TuningState& s = model.State();
  // The flute at sruthi 4 has its Sa at 784 Hz, which puts pa, at 3:2, at 784 * 1.5 = 1176 Hz.
  EXPECT_EQ(s.SaFreq, 784.0f);
  EXPECT_EQ(s.Instrument, kInstrumentFlute);
  EXPECT_EQ(s.TargetFreq, 1176.0f);
  // 1176 Hz * 2^(85/1200) = 1235.18 Hz, rounded to 0.1 Hz.
  EXPECT_EQ(s.TunedFreq, 1235.2f);
  // The only label written is the cleared result: no frequency shows.
  ASSERT_EQ(labels.writes.size(), 1u);
  EXPECT_EQ(labels.writes[0], std::make_pair(TuningLabel::lblShow, std::string()));
  EXPECT_EQ(session.Phase(), RoundPhase::kInRound);
  EXPECT_EQ(session.RoundNumber(), 1);
  EXPECT_TRUE(history.rounds.empty());
}

TEST_F(EarTestRounds, ResultScoresTheRoundWithStepsPeeksAndTime) {
  session.NewRound();
  // 85 cents above pa: 247.2 * 2^(85/1200) = 259.64, rounded to 259.6 Hz.
  ASSERT_EQ(model.State().TunedFreq, 259.6f);
  model.StepDownMedium();  // 250.6
  clock.Advance(4000);
  model.PlayCorrectNote();  // a peek
  // The medium step took off 9 Hz and this one takes 1 Hz. The snap then leaves the note exactly 2
  // Hz above pa, which is what the score below measures.
  model.StepDownSmall();    // 249.6, 2.4 Hz above: snaps to 249.2
  EXPECT_EQ(session.StepsUsed(), 2);
  EXPECT_EQ(session.Peeks(), 1);
  clock.Advance(8000);
  EXPECT_EQ(session.ElapsedMs(), 12000);

  // The result is asked of the model, not of the session; the session scores the round because it
  // observes the model.
  model.ShowResult();

  EXPECT_NE(Shown().find("Tuned note  249.2"), std::string::npos);
  ASSERT_EQ(history.rounds.size(), 1u);
  const RoundRecord& r = history.rounds[0];
  EXPECT_NEAR(r.cents, 1200 * std::log2(249.2 / 247.2), 1e-3);  // +13.95, sharp
  EXPECT_TRUE(r.hit);                                           // 2 Hz apart
  EXPECT_FALSE(r.gaveUp);
  EXPECT_EQ(r.target, "pa");
  EXPECT_EQ(r.targetHz, kPa);
  EXPECT_EQ(r.startHz, 259.6f);
  // The record holds the snapped pitch, the one the result text shows, not the 249.6 Hz the step
  // alone would give.
  EXPECT_EQ(r.tunedHz, model.State().TunedFreq);
  EXPECT_NEAR(r.tunedHz, 249.2, 1e-4);
  EXPECT_EQ(r.saHz, 164.8f);
  EXPECT_EQ(r.instrument, kInstrumentVeena);
  EXPECT_EQ(r.steps, 2);
  EXPECT_EQ(r.peeks, 1);
  // 4000 ms before the peek and 8000 ms after it: peeking does not stop the round's time.
  EXPECT_EQ(r.durationMs, 12000);
  EXPECT_EQ(r.finishedAtMs, clock.wall);
  EXPECT_EQ(r.roundInSession, 1);
  EXPECT_EQ(session.Phase(), RoundPhase::kRoundOver);
  EXPECT_EQ(session.LastEnd(), RoundEnd::kScored);
  EXPECT_TRUE(session.LastRoundKept());

  // Once over, the round takes no more steps, peeks or results; its time stops.
  clock.Advance(5000);
  model.StepUpLarge();
  model.PlayCorrectNote();
  model.ShowResult();
  EXPECT_EQ(history.rounds.size(), 1u);
  EXPECT_EQ(session.StepsUsed(), 2);
  EXPECT_EQ(session.Peeks(), 1);
  EXPECT_EQ(session.ElapsedMs(), 12000);
}

TEST_F(EarTestRounds, GivingUpEndsTheRoundUnscoredAndShowsTheResult) {
  session.NewRound();
  // Written straight into the state, so no step is involved. A scored round would be a hit here,
  // which makes the false hit below show that giving up overrides the pitch.
  model.MutableState().TunedFreq = kPa;  // even right on the target

  session.GiveUp();

  EXPECT_NE(Shown().find("FrequenciesSa"), std::string::npos);
  ASSERT_EQ(history.rounds.size(), 1u);
  EXPECT_TRUE(history.rounds[0].gaveUp);
  EXPECT_FALSE(history.rounds[0].hit);
  EXPECT_EQ(session.LastEnd(), RoundEnd::kGivenUp);
  // Neither a result nor a second giving up adds another record once the round has ended.
  model.ShowResult();
  session.GiveUp();
  EXPECT_EQ(history.rounds.size(), 1u);
}

// Round 1 is scored and round 2 interrupted, so the number falls back to 1 and the next round is 2
// again. The session's own list keeps the finished round throughout.
TEST_F(EarTestRounds, ARoundInterruptedByExitIsNotKeptAndItsNumberIsReused) {
  session.NewRound();
  model.ShowResult();
  ASSERT_TRUE(session.NewRound());
  model.StepUpSmall();
  EXPECT_EQ(session.RoundNumber(), 2);

  session.Interrupt();

  EXPECT_EQ(history.rounds.size(), 1u);
  EXPECT_EQ(session.SessionRounds().size(), 1u);
  EXPECT_EQ(session.Phase(), RoundPhase::kNoRound);
  EXPECT_EQ(session.RoundNumber(), 1);
  // With no round in progress a result is just shown; nothing is recorded.
  model.ShowResult();
  EXPECT_EQ(history.rounds.size(), 1u);
  session.NewRound();
  EXPECT_EQ(session.RoundNumber(), 2);
  EXPECT_EQ(session.SessionRounds().size(), 1u);
}

TEST_F(EarTestRounds, ChangingSruthiInstrumentOrNoteCancelsTheRound) {
  // The model is not reset between the passes, so the changes add up: the third round is already
  // played on the flute.
  for (auto change :
       std::vector<std::function<void()>>{[&] { model.ChooseSruthi(0); },
                                          [&] { model.ChooseInstrument(InstrumentOption::kFlute); },
                                          [&] { model.ChooseTargetNote(TargetNoteOption::kMa); }}) {
    ASSERT_TRUE(session.NewRound());
    change();
    EXPECT_EQ(session.Phase(), RoundPhase::kNoRound);
    EXPECT_EQ(session.LastEnd(), RoundEnd::kCancelled);
    // Asks for a result after the cancelling, to show that the cancelled round can no longer be
    // scored.
    model.ShowResult();
  }
  EXPECT_TRUE(history.rounds.empty());
  // No round was finished, so the count is back at 0 despite three starts.
  EXPECT_EQ(session.RoundNumber(), 0);
}

TEST_F(EarTestRounds, ASessionEndsAfterItsRoundsAndTheNextStartsAfresh) {
  session.SetRoundsPerSession(5);
  for (int round = 1; round <= 5; ++round) {
    ASSERT_TRUE(session.NewRound());
    // The refused call must leave the round as it is: the number checked next is still this
    // round's.
    EXPECT_FALSE(session.NewRound()) << "refused while a round is in progress";
    EXPECT_EQ(session.RoundNumber(), round);
    clock.Advance(1000);
    model.ShowResult();
  }
  // The fifth result leads to kSessionOver, where an earlier one leads to kRoundOver.
  EXPECT_EQ(session.Phase(), RoundPhase::kSessionOver);
  ASSERT_EQ(history.rounds.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(history.rounds[static_cast<std::size_t>(i)].roundInSession, i + 1);
    EXPECT_EQ(history.rounds[static_cast<std::size_t>(i)].sessionId, history.rounds[0].sessionId);
  }

  // Time moves on before the next session begins, whose id must come out greater than the first
  // one's.
  clock.Advance(1000);
  session.NewRound();
  EXPECT_EQ(session.RoundNumber(), 1);
  // The session's list is emptied when the new session's first round starts, while the history
  // still holds the five earlier rounds.
  EXPECT_TRUE(session.SessionRounds().empty());
  model.ShowResult();
  EXPECT_GT(history.rounds.back().sessionId, history.rounds[0].sessionId);
}

// Seven rounds fit in the default session, as the phase kRoundOver shows. Lowering the limit to 5
// ends the session at once, without waiting for another round.
TEST_F(EarTestRounds, FewerRoundsPerSessionEndsASessionThatHadThatMany) {
  for (int round = 1; round <= 7; ++round) {
    session.NewRound();
    model.ShowResult();
  }
  EXPECT_EQ(session.Phase(), RoundPhase::kRoundOver);
  session.SetRoundsPerSession(5);
  EXPECT_EQ(session.Phase(), RoundPhase::kSessionOver);
}

// The session's own list takes the round even when the history refuses it, so the count within the
// session goes on.
TEST_F(EarTestRounds, AHistoryThatKeepsNothingLeavesThePracticeGoingOn) {
  history.keeps = false;
  session.NewRound();
  model.ShowResult();
  EXPECT_FALSE(session.LastRoundKept());
  EXPECT_EQ(session.SessionRounds().size(), 1u);
  EXPECT_TRUE(session.NewRound());
}

// `name` serves as the label text expected and as the end of the test's name, where gtest takes
// only letters, digits and underscores. `swara` is what the record should hold for the same note.
struct RandomTargetCase {
  const char* name;
  double draw;
  int16_t ratioNum;
  int16_t ratioDen;
  const char* swara;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class EarTestRandomTarget : public EarTestRounds,
                            public ::testing::WithParamInterface<RandomTargetCase> {};

TEST_P(EarTestRandomTarget, ChoosesTheDrawnNoteAsItsOptionWould) {
  // With a random target a round takes three draws: first the note, then the distance and the side
  // of the start.
  ScriptedRandom draws{{GetParam().draw, 0.5, 0.9}};
  EarTestSession randomSession{tuning, draws, clock, history};
  model.SetObserver(&randomSession);
  randomSession.SetRandomTarget(true);

  randomSession.NewRound();

  EXPECT_EQ(randomSession.Phase(), RoundPhase::kInRound) << "its own choice cancels nothing";
  EXPECT_EQ(model.State().RatioNum, GetParam().ratioNum);
  EXPECT_EQ(model.State().RatioDen, GetParam().ratioDen);
  EXPECT_EQ(labels.current[TuningLabel::lblCNoteName], GetParam().name);
  // The start is rounded to 0.1 Hz and can be 0.05 Hz off. At ga, the lowest target, that is about
  // 0.4 cents at 216 Hz, within the 0.5 allowed.
  EXPECT_NEAR(CentsBetween(model.State().TunedFreq, model.State().TargetFreq), 85.0, 0.5);
  model.ShowResult();
  ASSERT_EQ(history.rounds.size(), 1u);
  EXPECT_EQ(history.rounds[0].target, GetParam().name);
  EXPECT_EQ(history.rounds[0].targetSwara, GetParam().swara);
  EXPECT_EQ(history.rounds[0].targetNum, GetParam().ratioNum);
  EXPECT_EQ(history.rounds[0].targetDen, GetParam().ratioDen);
  // A target from the window's options belongs to no raga, so the record's raga stays empty.
  EXPECT_EQ(history.rounds[0].raga, "");
}

// The draws fit four equal quarters: 0.3 * 4 = 1.2 falls to the second note, 0.74 * 4 = 2.96 still
// to the third, and 0.999999 stays within the fourth.
INSTANTIATE_TEST_SUITE_P(Draws, EarTestRandomTarget,
                         ::testing::Values(RandomTargetCase{"ga", 0.0, 5, 4, "G3"},
                                           RandomTargetCase{"ma", 0.3, 4, 3, "M1"},
                                           RandomTargetCase{"pa", 0.74, 3, 2, "P"},
                                           RandomTargetCase{"Sa", 0.999999, 2, 1, "S'"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixed seed repeats the same draws on each run, so the test cannot pass by luck once and fail
// later.
TEST_F(EarTestRounds, SeededRandomRoundsCoverEveryTargetAndStayInTheStartRange) {
  SeededRandom seeded(20240601);
  EarTestSession seededSession{tuning, seeded, clock, history};
  model.SetObserver(&seededSession);
  seededSession.SetRandomTarget(true);
  std::set<int> ratios;
  for (int round = 0; round < 400; ++round) {
    ASSERT_TRUE(seededSession.NewRound());
    const TuningState& s = model.State();
    // Packs a ratio into one number, 5:4 into 54 and 3:2 into 32, which is unambiguous while both
    // parts are single digits.
    ratios.insert(s.RatioNum * 10 + s.RatioDen);
    // A start may lie on either side of the target, so the range is checked on the distance
    // without its sign.
    const double cents = std::fabs(CentsBetween(s.TunedFreq, s.TargetFreq));
    EXPECT_GE(cents, kMinStartCents);
    EXPECT_LE(cents, kMaxStartCents);
    model.ShowResult();
  }
  EXPECT_EQ(ratios, (std::set<int>{54, 43, 32, 21}));
}

// The test's name is kept apart from the swara here, because the apostrophe in "S'" is not allowed
// in a gtest name.
struct RagaSwaraCase {
  const char* name;
  const char* raga;
  const char* swara;
  int num;
  int den;
};

class EarTestRagaSwara : public EarTestRounds,
                         public ::testing::WithParamInterface<RagaSwaraCase> {};

// A swara no option offers becomes the exercise's target for the round: the
// result text, the correct note and the score all measure against its just
// ratio over Sa, and the window's options stay as they are.
TEST_P(EarTestRagaSwara, IsTheRoundsTargetAndTheScoreIsAgainstItsJustRatio) {
  const music::RagaCatalog catalog;
  const music::Raga& raga = *catalog.Find(GetParam().raga).Value();
  session.SetTargets(TargetsOfChoice(raga, GetParam().swara));
  model.ChooseSruthi(1);  // D, 146.8 Hz

  ASSERT_TRUE(session.NewRound());

  const TuningState& s = model.State();
  // For M2 this is 146.8 * 45 / 32 = 206.4375 Hz. It is worked out in double, while the model
  // holds floats, hence the tolerance on the frequency.
  const double justHz = 146.8 * GetParam().num / GetParam().den;
  EXPECT_EQ(s.RatioNum, GetParam().num);
  EXPECT_EQ(s.RatioDen, GetParam().den);
  EXPECT_NEAR(s.TargetFreq, justHz, 1e-3);
  EXPECT_EQ(labels.current[TuningLabel::lblCNoteName], GetParam().swara);
  EXPECT_EQ(tuning.ChosenTarget(), TargetNoteOption::kPa) << "the options stay";
  EXPECT_NEAR(CentsBetween(s.TunedFreq, s.TargetFreq), 85.0, 0.5);
  EXPECT_EQ(session.Phase(), RoundPhase::kInRound) << "its own target cancels nothing";

  model.StepDownMedium();
  model.StepDownSmall();
  // `s` refers to the live state, so the pitch is copied before the result is asked for. The
  // expected cents come from this copy, as the steps end at a different pitch for each swara.
  const float tuned = s.TunedFreq;
  model.ShowResult();

  ASSERT_EQ(history.rounds.size(), 1u);
  const RoundRecord& r = history.rounds[0];
  EXPECT_EQ(r.target, GetParam().swara);
  EXPECT_EQ(r.targetSwara, GetParam().swara);
  EXPECT_EQ(r.targetNum, GetParam().num);
  EXPECT_EQ(r.targetDen, GetParam().den);
  EXPECT_EQ(r.raga, raga.name);
  EXPECT_EQ(r.targetHz, s.TargetFreq);
  EXPECT_EQ(r.steps, 2);
  EXPECT_NEAR(r.cents, 1200.0 * std::log2(tuned / justHz), 1e-3);
  // A hit goes by hertz, not cents: less than 4 Hz from the target, whatever the swara.
  EXPECT_EQ(r.hit, std::fabs(tuned - s.TargetFreq) < 4.0f);
  EXPECT_NE(Shown().find("Correct freq"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Swaras, EarTestRagaSwara,
    ::testing::Values(RagaSwaraCase{"ShuddhaRishabham", "Mayamalavagowla", "R1", 16, 15},
                      RagaSwaraCase{"PratiMadhyamam", "Kalyani", "M2", 45, 32},
                      RagaSwaraCase{"KaisikiNishadam", "Kharaharapriya", "N2", 16, 9},
                      RagaSwaraCase{"UpperSa", "Mohanam", "S'", 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EarTestRounds, AfterARagaSwaraTheMainWindowsNoteComesBackForItsRoundsAndOnLeaving) {
  const music::RagaCatalog catalog;
  const music::Raga& kalyani = *catalog.Find("Kalyani").Value();
  tuning.ChooseTarget(TargetNoteOption::kMa);  // the learner's choice
  session.SetTargets(TargetsOfChoice(kalyani, "M2"));
  session.NewRound();
  model.ShowResult();
  ASSERT_EQ(model.State().RatioNum, 45);

  // An empty list gives the choice of target back to the main window, where ma, at 4:3, is still
  // chosen.
  session.SetTargets({});
  session.NewRound();
  EXPECT_EQ(session.Phase(), RoundPhase::kInRound);
  EXPECT_EQ(model.State().RatioNum, 4);
  EXPECT_EQ(model.State().RatioDen, 3);
  EXPECT_EQ(labels.current[TuningLabel::lblCNoteName], "ma");
  model.ShowResult();
  EXPECT_EQ(history.rounds.back().target, "ma");
  EXPECT_EQ(history.rounds.back().targetSwara, "M1");

  session.SetTargets(TargetsOfChoice(kalyani, "D2"));
  session.NewRound();
  ASSERT_EQ(model.State().RatioNum, 5);
  // Leaves in the middle of the round: the round is dropped, the window's ma returns as target,
  // and the tuned note goes to Sa.
  session.Leave();
  EXPECT_EQ(session.Phase(), RoundPhase::kNoRound);
  EXPECT_EQ(model.State().RatioNum, 4);
  EXPECT_EQ(model.State().TunedFreq, model.State().SaFreq);
  EXPECT_EQ(labels.current[TuningLabel::lblCNoteName], "ma");
  EXPECT_EQ(history.rounds.size(), 2u) << "the round left is not kept";

  // Leaving with the window's own note in place changes nothing.
  labels.writes.clear();
  session.Leave();
  EXPECT_TRUE(labels.writes.empty());

  // A swara on the place of the window's note leaves its own name for the
  // window's next round.
  tuning.ChooseTarget(TargetNoteOption::kGa);
  // ga is itself G3 at 5:4, so the ratio cannot tell the two apart; the name label is what shows
  // whether the window's note came back.
  session.SetTargets(TargetsOfChoice(kalyani, "G3"));
  session.NewRound();
  EXPECT_EQ(labels.current[TuningLabel::lblCNoteName], "G3");
  model.ShowResult();
  session.SetTargets({});
  session.NewRound();
  EXPECT_EQ(labels.current[TuningLabel::lblCNoteName], "ga");
}

TEST_F(EarTestRounds, AnySwaraOfTheRagaDrawsEveryOneOfItsTargets) {
  const music::RagaCatalog catalog;
  const music::Raga& mohanam = *catalog.Find("Mohanam").Value();
  SeededRandom seeded(7);
  EarTestSession seededSession{tuning, seeded, clock, history};
  model.SetObserver(&seededSession);
  seededSession.SetTargets(TargetsOfChoice(mohanam, kAnySwaraTargetKey));
  std::set<std::string> drawn;
  // Two hundred rounds for five targets leave ample chance for each to be drawn, and the seed
  // fixes the outcome.
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(seededSession.NewRound());
    model.ShowResult();
    const RoundRecord& r = history.rounds.back();
    drawn.insert(r.targetSwara);
    // Recomputes the target from the recorded ratio, so the record and the model must agree on the
    // note that was drawn.
    EXPECT_EQ(model.State().TargetFreq,
              TargetOf(model.State().SaFreq, static_cast<int16_t>(r.targetNum),
                       static_cast<int16_t>(r.targetDen)));
  }
  // Sa appears as the upper "S'" alone; the Sa the ratios are measured from is not among the
  // targets.
  EXPECT_EQ(drawn, (std::set<std::string>{"R2", "G3", "P", "D2", "S'"}));
}

struct ScoreCase {
  const char* name;
  float tuned;
  float target;
  double cents;
  bool hit;
};

class EarTestScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(EarTestScore, IsTheSignedCentsErrorWithTheResultTextsJustNoticeableDifference) {
  const RoundScore score = ScoreOf(GetParam().tuned, GetParam().target);
  EXPECT_NEAR(score.cents, GetParam().cents, 0.01);
  EXPECT_EQ(score.hit, GetParam().hit);
}

// 243.3 Hz is 3.9 Hz flat and a hit, while exactly 4 Hz on either side is a miss. The trailing 1
// in 243.20001f and 251.20001f makes those floats differ from kPa by exactly 4. Cents stop at
// 4800, four octaves, on either side: zero and negative pitches, which have no logarithm, give
// -4800, and 1.0e7 Hz, about 15 octaves up, gives 4800.
INSTANTIATE_TEST_SUITE_P(Cases, EarTestScore,
                         ::testing::Values(ScoreCase{"OnTarget", kPa, kPa, 0.0, true},
                                           ScoreCase{"JustUnderFourHzFlat", 243.3f, kPa, -27.53,
                                                     true},
                                           ScoreCase{"FourHzFlat", 243.20001f, kPa, -28.24, false},
                                           ScoreCase{"FourHzSharp", 251.20001f, kPa, 27.79, false},
                                           ScoreCase{"OctaveSharp", 2 * kPa, kPa, 1200.0, false},
                                           ScoreCase{"AtZeroHz", 0.0f, kPa, -4800.0, false},
                                           ScoreCase{"BelowZeroHz", -10.0f, kPa, -4800.0, false},
                                           ScoreCase{"FarAbove", 1.0e7f, kPa, 4800.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
