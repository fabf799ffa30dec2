/*
 * Runs a round as a small state machine: SetSwaras returns it to no round, NewRound draws a
 * sequence and opens it for answering, and the Answer that fills the last place closes it through
 * Finish. Answer and EraseLast work only while the round is open, so a closed round is neither
 * changed nor recorded twice. The record of the last closed round stays readable after NewRound
 * and SetSwaras.
 */
#include "practice/name_swaras/name_swaras_session.h"

#include <utility>

#include "practice/name_swaras/swara_sequence.h"

namespace nadavex::naming {

NameSwarasSession::NameSwarasSession(RandomSource& random, PracticeClock& clock,
                                     NamingHistory& history, NoteTiming timing)
    : random_(random), clock_(clock), history_(history), timing_(timing) {}

void NameSwarasSession::SetSwaras(std::string ragaName, std::vector<AnswerSwara> answerable) {
  raga_ = std::move(ragaName);
  buttons_.clear();
  for (AnswerSwara& swara : answerable) {
    if (IsValidSwara(swara)) buttons_.push_back(std::move(swara));
  }
  phase_ = NamingPhase::kNoRound;
  played_.clear();
  answered_.clear();
  replays_ = 0;
}

bool NameSwarasSession::NewRound() {
  if (buttons_.empty()) return false;
  played_.clear();
  for (std::size_t place : ChooseSequence(buttons_, length_.Length(), random_)) {
    played_.push_back(buttons_[place]);
  }
  answered_.clear();
  replays_ = 0;
  startedMs_ = clock_.SteadyMs();
  phase_ = NamingPhase::kAnswering;
  return true;
}

std::vector<PlayNote> NameSwarasSession::Notes() const {
  if (phase_ == NamingPhase::kNoRound) return {};
  return NotesToPlay(played_, timing_);
}

std::vector<PlayNote> NameSwarasSession::Replay() {
  if (phase_ == NamingPhase::kAnswering) ++replays_;
  return Notes();
}

bool NameSwarasSession::Answer(std::size_t button) {
  if (phase_ != NamingPhase::kAnswering || button >= buttons_.size()) return false;
  answered_.push_back(buttons_[button]);
  // The played sequence is never empty here, because ChooseSequence draws at least one swara from
  // a non-empty list.
  if (answered_.size() == played_.size()) Finish();
  return true;
}

bool NameSwarasSession::EraseLast() {
  if (phase_ != NamingPhase::kAnswering || answered_.empty()) return false;
  answered_.pop_back();
  return true;
}

void NameSwarasSession::Finish() {
  phase_ = NamingPhase::kAnswered;
  length_.Record(AllRight(played_, answered_));
  // The wall clock only dates the round; the answer time comes from the steady clock, which does
  // not jump when the system time is set.
  last_ = NamingRoundRecord{
      clock_.WallMs(), raga_, played_, answered_, clock_.SteadyMs() - startedMs_, replays_};
  lastKept_ = history_.Append(last_);
}

}  // namespace nadavex::naming
