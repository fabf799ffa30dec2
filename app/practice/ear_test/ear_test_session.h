#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/random_source.h"
#include "practice/ear_test/round_history.h"
#include "practice/ear_test/round_record.h"
#include "practice/ear_test/round_target.h"
#include "practice/ear_test/round_tuning.h"
#include "tuning/tuning_observer.h"

namespace nadavex {

enum class RoundPhase {
  kNoRound,      // before the first round, or after one was cancelled
  kInRound,      // the learner is tuning
  kRoundOver,    // the last round was scored or given up; more follow
  kSessionOver,  // the session's last round is over
};

// Why the last round stopped.
enum class RoundEnd { kNone, kScored, kGivenUp, kCancelled };

// The rounds of the ear test. A round keeps the chosen sruthi and instrument
// and takes the main window's chosen target note, or a random one of its
// four, or a swara of a raga (a chosen one or one at random); the tuned note
// starts 20 to 150 cents off it. The learner tunes with the main
// window's buttons as always; the result button ends the round and scores
// it. Playing the correct note meanwhile is allowed and counted as a peek.
// A choice of sruthi, instrument or note during a round cancels it: it is
// neither scored nor kept, and the next round takes its number.
class EarTestSession : public TuningObserver {
 public:
  static constexpr int kDefaultRounds = 10;

  EarTestSession(RoundTuning& tuning, RandomSource& random, PracticeClock& clock,
                 RoundHistory& history);

  // Called after every change the panel shows.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // Takes effect at once: a session that has already had this many rounds
  // is over when no round is in progress, or when the current one ends.
  void SetRoundsPerSession(int count);
  int RoundsPerSession() const { return roundsPerSession_; }
  void SetRandomTarget(bool on) { randomTarget_ = on; }
  bool RandomTarget() const { return randomTarget_; }
  // The targets the next rounds draw from: none, the main window's note (as
  // the random-target choice says); one, that note each round; more, one of
  // them at random each round. A swara no option offers becomes the main
  // window's exercise for the round, its options staying as they are.
  void SetTargets(std::vector<RoundTarget> targets) { targets_ = std::move(targets); }
  const std::vector<RoundTarget>& Targets() const { return targets_; }

  // Starts the next round, or the first of a new session after the last
  // one. Refused (false) while a round is in progress.
  bool NewRound();
  // Ends the round in progress unscored and shows the result text.
  void GiveUp();
  // The ear test is closing or the program ends: the round in progress is
  // dropped, nothing of it is kept.
  void Interrupt();
  // The learner leaves the ear test: as Interrupt, and the main window's
  // exercise goes back to the target note its options show if a round had
  // set another.
  void Leave();

  RoundPhase Phase() const { return phase_; }
  RoundEnd LastEnd() const { return lastEnd_; }
  // The round in progress, or the last one over; 0 before the first.
  int RoundNumber() const { return roundNumber_; }
  // The target of the round in progress or of the last one over.
  const RoundTarget& Target() const { return target_; }
  int StepsUsed() const { return steps_; }
  int Peeks() const { return peeks_; }
  // Time of the round in progress so far, or of the last one over.
  std::int64_t ElapsedMs() const;
  // The session's rounds that are over, in order.
  const std::vector<RoundRecord>& SessionRounds() const { return rounds_; }
  // Whether the history kept the last round that ended.
  bool LastRoundKept() const { return lastKept_; }

  void SettingsChosen() override;
  void Stepped() override;
  void CorrectNotePlayed() override;
  void ResultShown() override;

 private:
  void Finish(bool gaveUp);
  void Changed();
  // Chooses the window's own target again unless the exercise has it.
  void RestoreChosenTarget();

  RoundTuning& tuning_;
  RandomSource& random_;
  PracticeClock& clock_;
  RoundHistory& history_;
  std::function<void()> listener_;

  int roundsPerSession_ = kDefaultRounds;
  bool randomTarget_ = false;
  std::vector<RoundTarget> targets_;
  bool ownTarget_ = false;  // a round's swara is the exercise's target, not the window's note
  bool starting_ = false;   // the round's own choice of target is no settings change

  RoundPhase phase_ = RoundPhase::kNoRound;
  RoundEnd lastEnd_ = RoundEnd::kNone;
  int roundNumber_ = 0;
  std::int64_t sessionId_ = 0;
  std::vector<RoundRecord> rounds_;
  bool lastKept_ = false;

  // The round in progress (or the last one over).
  RoundTarget target_;
  float startHz_ = 0;
  std::int64_t startedMs_ = 0;
  std::int64_t endedMs_ = 0;
  int steps_ = 0;
  int peeks_ = 0;
};

}  // namespace nadavex
