/*
 * Puts one tuning attempt into words and judges whether it came close enough to its target.
 * ResultText builds its string from top to bottom and asks WithinJustNoticeable last, to decide on
 * the closing sentence. Both work from their arguments alone and keep no state.
 */
#include "tuning/result_text.h"

#include <cmath>

#include "music/cents.h"
#include "tuning/number_text.h"

namespace nadavex {

namespace {

constexpr const char* kLineEnd = "\n\r";
constexpr const char* kNoCentsText = " (no value in cents for a tuned note at or below 0 Hz)";

}  // namespace

// The comparison is strict: 197 against 200 Hz is 3 apart and passes, while 196 against 200 is
// exactly 4 and does not.
bool WithinJustNoticeable(float tunedFreq, float targetFreq) {
  const double apart = static_cast<double>(targetFreq) - static_cast<double>(tunedFreq);
  return std::fabs(static_cast<float>(apart)) < kJustNoticeableHz;
}

std::string ResultText(float saFreq, float tunedFreq, float targetFreq,
                       std::string_view decimalSeparator) {
  const double tuned = tunedFreq;
  const double target = targetFreq;

  std::string text = "Frequencies";
  text += "Sa  " + PlainNumberText(saFreq) + kLineEnd;
  text += "Tuned note " + PlainNumberText(tunedFreq) + kLineEnd;
  text += "Correct freq " + PlainNumberText(targetFreq) + kLineEnd;

  text += "Error ";
  // The logarithm of the ratio exists only for a tuned note above 0 Hz;
  // at 0 it would be infinite, below it not a number.
  if (tunedFreq > 0) {
    const float cents = static_cast<float>(music::CentsBetween(target, tuned));
    text += PlainNumberText(std::fabs(cents)) + " cents";
  } else {
    text += kNoCentsText;
  }
  // The error is relative to the target and loses its sign, so 198 and 202 Hz against 200 both
  // give 2 / 200 * 100 = 1 percent.
  const float percent = static_cast<float>(std::fabs(tuned - target) / target * 100.0);
  text += " or " + PatternText(percent, "0#.00", decimalSeparator) + "%" + kLineEnd;

  if (WithinJustNoticeable(tunedFreq, targetFreq)) {
    text += "\r\n";
    text += "Error is less than Just Noticable Difference at this range";
  }
  return text;
}

}  // namespace nadavex
