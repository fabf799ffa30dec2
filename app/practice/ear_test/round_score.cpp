/*
 * Scores a tuned note against its target and maps target options to and from ratios and names.
 */
#include "practice/ear_test/round_score.h"

#include <algorithm>

#include "practice/ear_test/start_offset.h"
#include "tuning/control_plays.h"
#include "tuning/result_text.h"

namespace nadavex {

RoundScore ScoreOf(float tunedFreq, float targetFreq) {
  RoundScore score;
  score.hit = WithinJustNoticeable(tunedFreq, targetFreq);
  // A frequency that is not above 0 has no pitch to measure, so it skips CentsBetween; NaN takes
  // this path too.
  score.cents = tunedFreq > 0 ? std::clamp(CentsBetween(tunedFreq, targetFreq), -kMaxErrorCents,
                                           kMaxErrorCents)
                              : -kMaxErrorCents;
  return score;
}

TargetNoteOption TargetOptionOf(int ratioNum, int ratioDen) {
  // Pa is left out of the list because it is also the fallback below.
  for (TargetNoteOption option :
       {TargetNoteOption::kGa, TargetNoteOption::kMa, TargetNoteOption::kUpperSa}) {
    const TargetNote note = TargetNoteOf(option);
    if (note.ratioNum == ratioNum && note.ratioDen == ratioDen) return option;
  }
  return TargetNoteOption::kPa;
}

std::string TargetNameOf(TargetNoteOption option) {
  return TargetNoteOf(option).name;
}

}  // namespace nadavex
