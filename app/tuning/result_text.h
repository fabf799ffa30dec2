#pragma once

#include <string>
#include <string_view>

namespace nadavex {

// Tuned and target closer than this (after rounding their difference to
// single precision) are within the just noticeable difference.
inline constexpr float kJustNoticeableHz = 4.0f;

// True when the two notes are less than kJustNoticeableHz apart.
bool WithinJustNoticeable(float tunedFreq, float targetFreq);

// The result text of the main window: the three frequencies, the tuned
// note's error in cents and in percent, and, when the two notes are less
// than kJustNoticeableHz apart, a sentence saying so. Lines 1 to 4 end in LF
// CR; the sentence is preceded by CR LF. The percent is written with the
// given decimal separator. A tuned note at or below 0 Hz has no cents value;
// its error line says so in words in place of the number.
std::string ResultText(float saFreq, float tunedFreq, float targetFreq,
                       std::string_view decimalSeparator);

}  // namespace nadavex
