/*
 * Runs whole rounds of naming swaras with scripted draws, a clock moved by hand and a history held
 * in memory. A round goes from setting the swaras through NewRound to one Answer for each swara
 * played; the last answer ends the round, marks it, hands its record to the history and feeds the
 * adaptive length. The tests check the notes to play, what is accepted in each phase, and what is
 * kept.
 */
#include "practice/name_swaras/name_swaras_session.h"

#include <gtest/gtest.h>

#include "naming_fixtures.h"

namespace nadavex::naming {
namespace {

using testing::ManualClock;
using testing::RecordingNamingHistory;
using testing::ScriptedRandom;
using testing::Shankarabharanam;
using testing::Swara;

// The session works on the three fakes beside it, so they are declared first: members are built in
// order and destroyed in reverse, and the session must not outlive them. Tests move the clock or
// switch the history off through the fixture, and the session sees it.
struct SessionFixture {
  // Over Shankarabharanam's seven buttons these draw R2, M1, S.
  ScriptedRandom random{{0.2, 0.4, 0.0, 0.9}};
  ManualClock clock;
  RecordingNamingHistory history;
  NameSwarasSession session{random, clock, history, NoteTiming{900, 300, 700}};
};

TEST(NamingSession, PlaysSaThenTheSequenceAndKeepsTheMarkedAnswer) {
  SessionFixture f;
  f.session.SetSwaras("Shankarabharanam", Shankarabharanam());
  f.session.Length().Pin(3);
  ASSERT_TRUE(f.session.NewRound());
  ASSERT_EQ(f.session.Played(), (std::vector<AnswerSwara>{Swara("R2"), Swara("M1"), Swara("S")}));

  // Sa sounds for 900 ms and a gap of 300 follows, so the first swara starts at 1200. The swaras
  // then follow one another every 700 ms, at 1900 and 2600, and the last ends at 3300.
  const std::vector<PlayNote> expected = {
      {{1, 1}, 0, 900}, {{9, 8}, 1200, 700}, {{4, 3}, 1900, 700}, {{1, 1}, 2600, 700}};
  EXPECT_EQ(f.session.Notes(), expected);
  EXPECT_EQ(EndMs(expected), 3300);

  f.clock.Advance(4000);
  EXPECT_EQ(f.session.Replay(), expected);
  f.clock.Advance(2500);
  EXPECT_TRUE(f.session.Answer(1));  // R2, right
  EXPECT_TRUE(f.session.Answer(3));  // M1, right
  EXPECT_EQ(f.session.Marks(),
            (std::vector<SwaraMark>{SwaraMark::kRight, SwaraMark::kRight, SwaraMark::kUnanswered}));
  // The third answer fills the last place, which ends the round whether it is right or wrong.
  EXPECT_TRUE(f.session.Answer(4));  // P where S was played
  EXPECT_EQ(f.session.Phase(), NamingPhase::kAnswered);
  EXPECT_EQ(f.session.Marks(),
            (std::vector<SwaraMark>{SwaraMark::kRight, SwaraMark::kRight, SwaraMark::kWrong}));

  // The round is over: no more answers, hearing it again is not a replay.
  EXPECT_FALSE(f.session.Answer(0));
  EXPECT_EQ(f.session.Replay(), expected);

  ASSERT_EQ(f.history.rounds.size(), 1u);
  const NamingRoundRecord& kept = f.history.rounds[0];
  EXPECT_EQ(kept, f.session.LastRecord());
  EXPECT_TRUE(f.session.LastRoundKept());
  EXPECT_EQ(kept.raga, "Shankarabharanam");
  EXPECT_EQ(kept.played, f.session.Played());
  EXPECT_EQ(kept.answered, (std::vector<AnswerSwara>{Swara("R2"), Swara("M1"), Swara("P")}));
  // The clock moved 4000 ms before the replay and 2500 after it; the sum shows that a replay does
  // not restart the timing.
  EXPECT_EQ(kept.answerMs, 6500);
  // Replay was called twice, but the second call came after the round had ended.
  EXPECT_EQ(kept.replays, 1);
  EXPECT_EQ(kept.answeredAtMs, f.clock.wall);
}

TEST(NamingSession, ErasingTakesBackOnlyAnIncompleteAnswer) {
  SessionFixture f;
  f.session.SetSwaras("Shankarabharanam", Shankarabharanam());
  f.session.Length().Pin(2);
  ASSERT_TRUE(f.session.NewRound());
  EXPECT_FALSE(f.session.EraseLast());
  EXPECT_TRUE(f.session.Answer(6));
  EXPECT_TRUE(f.session.EraseLast());
  EXPECT_TRUE(f.session.Answer(1));
  // A refused button takes no place in the answer, so M1 on the next line still lands in the
  // second place and completes the round.
  EXPECT_FALSE(f.session.Answer(7));  // no eighth button
  EXPECT_TRUE(f.session.Answer(3));
  EXPECT_EQ(f.session.Answered(), f.session.Played());
  EXPECT_FALSE(f.session.EraseLast());
}

TEST(NamingSession, AnsweredRoundsDriveTheLength) {
  SessionFixture f;
  f.session.SetSwaras("Shankarabharanam", Shankarabharanam());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(f.session.NewRound());
    ASSERT_EQ(f.session.Played().size(), 1u);
    const AnswerSwara played = f.session.Played()[0];
    // The right button is found by comparing swaras, so the test holds whatever the draws give.
    // One answer ends each of these rounds, as the length starts at one; three right in a row then
    // raise it to two.
    for (std::size_t b = 0; b < f.session.Buttons().size(); ++b) {
      if (f.session.Buttons()[b] == played) f.session.Answer(b);
    }
  }
  EXPECT_EQ(f.session.Length().Length(), 2);
  ASSERT_TRUE(f.session.NewRound());
  EXPECT_EQ(f.session.Played().size(), 2u);
  // A new round before the answer drops the one in progress.
  ASSERT_TRUE(f.session.NewRound());
  EXPECT_EQ(f.history.rounds.size(), 3u);
}

TEST(NamingSession, SwarasItCannotHoldAreLeftOutAndNoneRefuseARound) {
  SessionFixture f;
  f.session.SetSwaras("none", {});
  EXPECT_FALSE(f.session.NewRound());
  EXPECT_TRUE(f.session.Notes().empty());

  AnswerSwara outside = Swara("P");
  // Positions run from 0 to 11 within the octave, so 12 cannot be held. The swaras around it keep
  // their order.
  outside.position = 12;
  f.session.SetSwaras("Mohanam", {Swara("S"), outside, Swara("G3")});
  EXPECT_EQ(f.session.Buttons(), (std::vector<AnswerSwara>{Swara("S"), Swara("G3")}));
}

TEST(NamingSession, AHistoryThatCannotKeepTheRoundIsReported) {
  SessionFixture f;
  f.history.keeps = false;
  f.session.SetSwaras("Shankarabharanam", Shankarabharanam());
  ASSERT_TRUE(f.session.NewRound());
  // With a length of one, any button ends the round, so the history is asked at once.
  f.session.Answer(0);
  EXPECT_EQ(f.session.Phase(), NamingPhase::kAnswered);
  EXPECT_FALSE(f.session.LastRoundKept());
}

}  // namespace
}  // namespace nadavex::naming
