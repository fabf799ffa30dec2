#include "ear_test_session.h"

#include <array>
#include <utility>

#include "round_score.h"
#include "start_offset.h"

namespace nadavex {

namespace {

constexpr std::array<TargetNoteOption, 4> kTargets = {TargetNoteOption::kGa, TargetNoteOption::kMa,
                                                      TargetNoteOption::kPa,
                                                      TargetNoteOption::kUpperSa};

TargetNoteOption DrawTarget(RandomSource& random) {
  const auto index = static_cast<std::size_t>(random.NextUnit() * kTargets.size());
  return kTargets[index < kTargets.size() ? index : kTargets.size() - 1];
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
  if (phase_ == RoundPhase::RoundOver && roundNumber_ >= roundsPerSession_) {
    phase_ = RoundPhase::SessionOver;
  }
  Changed();
}

bool EarTestSession::NewRound() {
  if (phase_ == RoundPhase::InRound) return false;
  if (phase_ == RoundPhase::SessionOver || roundNumber_ == 0) {
    rounds_.clear();
    roundNumber_ = 0;
    sessionId_ = clock_.WallMs();
  }

  TargetNoteOption option = TargetOptionOf(tuning_.State().RatioNum, tuning_.State().RatioDen);
  if (randomTarget_) {
    option = DrawTarget(random_);
    starting_ = true;
    tuning_.ChooseTarget(option);
    starting_ = false;
  }

  const float target = tuning_.State().TargetFreq;
  startHz_ = StartFrequency(target, DrawStartCents(random_));
  tuning_.SetTunedFreq(startHz_);
  tuning_.ClearResult();

  target_ = TargetNameOf(option);
  ++roundNumber_;
  steps_ = 0;
  peeks_ = 0;
  startedMs_ = clock_.SteadyMs();
  endedMs_ = startedMs_;
  phase_ = RoundPhase::InRound;
  lastEnd_ = RoundEnd::None;
  Changed();
  return true;
}

void EarTestSession::Finish(bool gaveUp) {
  endedMs_ = clock_.SteadyMs();
  const TuningState& state = tuning_.State();
  const RoundScore score = ScoreOf(state.TunedFreq, state.TargetFreq);

  RoundRecord round;
  round.finishedAtMs = clock_.WallMs();
  round.sessionId = sessionId_;
  round.roundInSession = roundNumber_;
  round.target = target_;
  round.instrument = state.Instrument;
  round.saHz = state.SaFreq;
  round.targetHz = state.TargetFreq;
  round.startHz = startHz_;
  round.tunedHz = state.TunedFreq;
  round.cents = score.cents;
  round.hit = score.hit && !gaveUp;
  round.gaveUp = gaveUp;
  round.steps = steps_;
  round.peeks = peeks_;
  round.durationMs = endedMs_ - startedMs_;

  rounds_.push_back(round);
  phase_ = roundNumber_ >= roundsPerSession_ ? RoundPhase::SessionOver : RoundPhase::RoundOver;
  lastEnd_ = gaveUp ? RoundEnd::GivenUp : RoundEnd::Scored;
  lastKept_ = history_.Append(round);
}

void EarTestSession::GiveUp() {
  if (phase_ != RoundPhase::InRound) return;
  Finish(true);
  // The round is over, so this result is only shown, not scored.
  tuning_.ShowResult();
  Changed();
}

void EarTestSession::Interrupt() {
  if (phase_ != RoundPhase::InRound) return;
  --roundNumber_;
  phase_ = RoundPhase::NoRound;
  lastEnd_ = RoundEnd::Cancelled;
  Changed();
}

std::int64_t EarTestSession::ElapsedMs() const {
  if (roundNumber_ == 0) return 0;
  return (phase_ == RoundPhase::InRound ? clock_.SteadyMs() : endedMs_) - startedMs_;
}

void EarTestSession::SettingsChosen() {
  if (starting_) return;
  Interrupt();
}

void EarTestSession::Stepped() {
  if (phase_ != RoundPhase::InRound) return;
  ++steps_;
  Changed();
}

void EarTestSession::CorrectNotePlayed() {
  if (phase_ != RoundPhase::InRound) return;
  ++peeks_;
  Changed();
}

void EarTestSession::ResultShown() {
  if (phase_ != RoundPhase::InRound) return;
  Finish(false);
  Changed();
}

}  // namespace nadavex
