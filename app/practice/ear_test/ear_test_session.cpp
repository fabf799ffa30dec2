/*
 * Runs the ear test as a small state machine around the tuning state. NewRound picks a target,
 * detunes the note and resets the counters; the observer callbacks then count steps and peeks
 * until a shown result ends the round or a settings change cancels it. Scored and given-up rounds
 * both pass through Finish, which builds the record and hands it to the history, while a cancelled
 * round leaves no record. The phase decides which events count, so its place in the order of steps
 * matters.
 */
#include "practice/ear_test/ear_test_session.h"

#include <array>
#include <utility>

#include "practice/ear_test/round_score.h"
#include "practice/ear_test/round_target.h"
#include "practice/ear_test/start_offset.h"

namespace nadavex {

namespace {

constexpr std::array<TargetNoteOption, 4> kTargets = {TargetNoteOption::kGa, TargetNoteOption::kMa,
                                                      TargetNoteOption::kPa,
                                                      TargetNoteOption::kUpperSa};

// One of `count` things, each as likely.
std::size_t DrawIndex(RandomSource& random, std::size_t count) {
  // With count 4, a draw of 0.6 gives 2.4 and so index 2. A draw of 1.0 would give 4, which the
  // next line holds at 3. The count must be at least 1, since count - 1 would wrap at zero.
  const auto index = static_cast<std::size_t>(random.NextUnit() * static_cast<double>(count));
  return index < count ? index : count - 1;
}

bool HasRatio(const TuningState& state, const RoundTarget& target) {
  return state.RatioNum == target.num && state.RatioDen == target.den;
}

}  // namespace

EarTestSession::EarTestSession(RoundTuning& tuning, RandomSource& random, PracticeClock& clock,
                               RoundHistory& history)
    : tuning_(tuning), random_(random), clock_(clock), history_(history) {}

void EarTestSession::Changed() {
  if (listener_) listener_();
}

void EarTestSession::SetRoundsPerSession(int count) {
  if (count < 1) return;
  roundsPerSession_ = count;
  // With five rounds over, lowering the count to 3 closes the session here. A round in progress is
  // left alone, and Finish compares its number with the new count.
  if (phase_ == RoundPhase::kRoundOver && roundNumber_ >= roundsPerSession_) {
    phase_ = RoundPhase::kSessionOver;
  }
  Changed();
}

bool EarTestSession::NewRound() {
  if (phase_ == RoundPhase::kInRound) return false;
  // The number is also 0 after a cancelled first round, so the next one gets a fresh session id.
  if (phase_ == RoundPhase::kSessionOver || roundNumber_ == 0) {
    rounds_.clear();
    roundNumber_ = 0;
    sessionId_ = clock_.WallMs();
  }

  starting_ = true;
  if (!targets_.empty()) {
    target_ = targets_.size() == 1 ? targets_[0] : targets_[DrawIndex(random_, targets_.size())];
    tuning_.SetUnofferedTarget(target_);
    ownTarget_ = true;
  } else {
    TargetNoteOption option = tuning_.ChosenTarget();
    if (randomTarget_) option = kTargets[DrawIndex(random_, kTargets.size())];
    target_ = MainWindowTarget(option);
    // A random note is chosen as a click would; the window's own note is
    // chosen again only when an earlier round put another in its place.
    if (randomTarget_ || ownTarget_ || !HasRatio(tuning_.State(), target_)) {
      tuning_.ChooseTarget(option);
      ownTarget_ = false;
    }
  }
  starting_ = false;

  // Read only after the target has been chosen, so that the start is offset from this round's
  // note.
  const float target = tuning_.State().TargetFreq;
  startHz_ = StartFrequency(target, DrawStartCents(random_));
  tuning_.SetTunedFreq(startHz_);
  tuning_.ClearResult();

  ++roundNumber_;
  steps_ = 0;
  peeks_ = 0;
  startedMs_ = clock_.SteadyMs();
  // A cancelled round never reaches Finish, so equal times make ElapsedMs report 0 after it.
  endedMs_ = startedMs_;
  phase_ = RoundPhase::kInRound;
  lastEnd_ = RoundEnd::kNone;
  Changed();
  return true;
}

void EarTestSession::Finish(bool gaveUp) {
  // The steady clock measures the duration, which a change of the system time must not distort;
  // the wall clock only stamps the record.
  endedMs_ = clock_.SteadyMs();
  const TuningState& state = tuning_.State();
  const RoundScore score = ScoreOf(state.TunedFreq, state.TargetFreq);

  RoundRecord round;
  round.finishedAtMs = clock_.WallMs();
  round.sessionId = sessionId_;
  round.roundInSession = roundNumber_;
  round.target = target_.name;
  round.targetSwara = target_.swara;
  round.targetNum = target_.num;
  round.targetDen = target_.den;
  round.raga = target_.raga;
  round.instrument = state.Instrument;
  round.saHz = state.SaFreq;
  round.targetHz = state.TargetFreq;
  round.startHz = startHz_;
  round.tunedHz = state.TunedFreq;
  round.cents = score.cents;
  // A given-up round is no hit even if the note stood close enough, but its cents are still
  // recorded.
  round.hit = score.hit && !gaveUp;
  round.gaveUp = gaveUp;
  round.steps = steps_;
  round.peeks = peeks_;
  round.durationMs = endedMs_ - startedMs_;

  rounds_.push_back(round);
  phase_ = roundNumber_ >= roundsPerSession_ ? RoundPhase::kSessionOver : RoundPhase::kRoundOver;
  lastEnd_ = gaveUp ? RoundEnd::kGivenUp : RoundEnd::kScored;
  lastKept_ = history_.Append(round);
}

void EarTestSession::GiveUp() {
  if (phase_ != RoundPhase::kInRound) return;
  // Finish comes first because it moves the phase out of kInRound; a ResultShown call arriving
  // from ShowResult is then ignored instead of finishing the round twice.
  Finish(true);
  // The round is over, so this result is only shown, not scored.
  tuning_.ShowResult();
  Changed();
}

void EarTestSession::Interrupt() {
  if (phase_ != RoundPhase::kInRound) return;
  --roundNumber_;
  phase_ = RoundPhase::kNoRound;
  lastEnd_ = RoundEnd::kCancelled;
  Changed();
}

void EarTestSession::Leave() {
  Interrupt();
  RestoreChosenTarget();
}

void EarTestSession::RestoreChosenTarget() {
  const TargetNoteOption option = tuning_.ChosenTarget();
  // Both tests are needed: a round's swara may have the same ratio as the window's note, and
  // ownTarget_ still asks for the window's choice to be set again.
  if (!ownTarget_ && HasRatio(tuning_.State(), MainWindowTarget(option))) return;
  starting_ = true;
  tuning_.ChooseTarget(option);
  starting_ = false;
  ownTarget_ = false;
}

std::int64_t EarTestSession::ElapsedMs() const {
  if (roundNumber_ == 0) return 0;
  return (phase_ == RoundPhase::kInRound ? clock_.SteadyMs() : endedMs_) - startedMs_;
}

void EarTestSession::SettingsChosen() {
  // Choices the session makes itself, in NewRound or RestoreChosenTarget, must not count as the
  // learner's.
  if (starting_) return;
  Interrupt();
}

void EarTestSession::Stepped() {
  if (phase_ != RoundPhase::kInRound) return;
  ++steps_;
  Changed();
}

void EarTestSession::CorrectNotePlayed() {
  if (phase_ != RoundPhase::kInRound) return;
  ++peeks_;
  Changed();
}

void EarTestSession::ResultShown() {
  if (phase_ != RoundPhase::kInRound) return;
  Finish(false);
  Changed();
}

}  // namespace nadavex
