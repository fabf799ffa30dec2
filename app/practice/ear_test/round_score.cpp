#include "round_score.h"

#include <algorithm>

#include "result_text.h"
#include "start_offset.h"

namespace nadavex {

RoundScore ScoreOf(float tunedFreq, float targetFreq) {
  RoundScore score;
  score.hit = WithinJustNoticeable(tunedFreq, targetFreq);
  score.cents = tunedFreq > 0 ? std::clamp(CentsBetween(tunedFreq, targetFreq), -kMaxErrorCents,
                                           kMaxErrorCents)
                              : -kMaxErrorCents;
  return score;
}

TargetNoteOption TargetOptionOf(int ratioNum, int ratioDen) {
  if (ratioNum == 5 && ratioDen == 4) return TargetNoteOption::kGa;
  if (ratioNum == 4 && ratioDen == 3) return TargetNoteOption::kMa;
  if (ratioNum == 2 && ratioDen == 1) return TargetNoteOption::kUpperSa;
  return TargetNoteOption::kPa;
}

std::string TargetNameOf(TargetNoteOption option) {
  switch (option) {
    case TargetNoteOption::kGa:
      return "ga";
    case TargetNoteOption::kMa:
      return "ma";
    case TargetNoteOption::kPa:
      return "pa";
    case TargetNoteOption::kUpperSa:
      break;
  }
  return "Sa";
}

}  // namespace nadavex
