#pragma once

#include <string>

#include "tuning/tuning_model.h"

namespace nadavex {

// The ear test's errors are kept within four octaves either side; a tuned
// note at or below 0 Hz counts as four octaves flat.
inline constexpr double kMaxErrorCents = 4800.0;

struct RoundScore {
  double cents = 0;  // signed, positive when the tuned note is sharp
  bool hit = false;  // within the just noticeable difference of the result text
};

RoundScore ScoreOf(float tunedFreq, float targetFreq);

// The target option whose ratio the state holds (pa for an unknown ratio).
TargetNoteOption TargetOptionOf(int ratioNum, int ratioDen);
// The note name the main window shows for an option: "ga", "ma", "pa", "Sa".
std::string TargetNameOf(TargetNoteOption option);

}  // namespace nadavex
