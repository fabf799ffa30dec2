#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/random_source.h"
#include "practice/name_swaras/adaptive_length.h"
#include "practice/name_swaras/answer_marks.h"
#include "practice/name_swaras/answer_swara.h"
#include "practice/name_swaras/naming_round_record.h"
#include "practice/name_swaras/notes_to_play.h"

namespace nadavex::naming {

enum class NamingPhase {
  kNoRound,    // before the first round, or after the swaras changed
  kAnswering,  // the round is playing or waits for the learner's answer
  kAnswered,   // the whole sequence was answered and marked
};

// The rounds of Name the swaras. A round plays Sa and then 1 to 4 of the
// answerable swaras; the learner answers the whole sequence button by button,
// and the round is marked, counted for the adaptive length and kept when the
// last swara is answered. Time to answer runs from the start of the round's
// playing to that last answer.
class NameSwarasSession {
 public:
  NameSwarasSession(RandomSource& random, PracticeClock& clock, NamingHistory& history,
                    NoteTiming timing = {});

  // The swaras the learner answers with, one button each in this order, and
  // the name the history keeps for them. Swaras this mode cannot hold are
  // left out. A round in progress is dropped, unkept.
  void SetSwaras(std::string ragaName, std::vector<AnswerSwara> answerable);
  const std::vector<AnswerSwara>& Buttons() const { return buttons_; }
  const std::string& RagaName() const { return raga_; }

  // The next round's length: pin it here, or restore a remembered one by
  // assigning AdaptiveLength(length).
  AdaptiveLength& Length() { return length_; }
  const AdaptiveLength& Length() const { return length_; }

  // Draws a new sequence and starts timing; the caller plays Notes() at
  // once. Refused (false) without answerable swaras. A round not yet
  // answered is dropped, unkept.
  bool NewRound();
  // Sa and the round's sequence. Asking for them after the answer, to hear
  // the correct answer, costs nothing.
  std::vector<PlayNote> Notes() const;
  // The same notes again, counted as a replay while the round waits for
  // its answer.
  std::vector<PlayNote> Replay();

  // The learner pressed the button in this place. False when no answer is
  // awaited or there is no such button.
  bool Answer(std::size_t button);
  // Takes back the last swara of an answer not yet complete.
  bool EraseLast();

  NamingPhase Phase() const { return phase_; }
  const std::vector<AnswerSwara>& Played() const { return played_; }
  const std::vector<AnswerSwara>& Answered() const { return answered_; }
  std::vector<SwaraMark> Marks() const { return MarkAnswer(played_, answered_); }
  int Replays() const { return replays_; }
  // The last answered round, and whether the history kept it.
  const NamingRoundRecord& LastRecord() const { return last_; }
  bool LastRoundKept() const { return lastKept_; }

 private:
  void Finish();

  RandomSource& random_;
  PracticeClock& clock_;
  NamingHistory& history_;
  NoteTiming timing_;
  AdaptiveLength length_;
  std::string raga_;
  std::vector<AnswerSwara> buttons_;
  NamingPhase phase_ = NamingPhase::kNoRound;
  std::vector<AnswerSwara> played_;
  std::vector<AnswerSwara> answered_;
  int replays_ = 0;
  std::int64_t startedMs_ = 0;
  NamingRoundRecord last_;
  bool lastKept_ = false;
};

}  // namespace nadavex::naming
