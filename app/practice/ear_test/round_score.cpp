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
  if (ratioNum == 5 && ratioDen == 4) return TargetNoteOption::optGa;
  if (ratioNum == 4 && ratioDen == 3) return TargetNoteOption::optMa;
  if (ratioNum == 2 && ratioDen == 1) return TargetNoteOption::optUsa;
  return TargetNoteOption::optPa;
}

std::string TargetNameOf(TargetNoteOption option) {
  switch (option) {
    case TargetNoteOption::optGa:
      return "ga";
    case TargetNoteOption::optMa:
      return "ma";
    case TargetNoteOption::optPa:
      return "pa";
    case TargetNoteOption::optUsa:
      break;
  }
  return "Sa";
}

}  // namespace nadavex
