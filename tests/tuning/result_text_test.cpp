/*
 * Pins, character for character, the text ResultText makes from the frequencies of Sa, the tuned
 * note and the correct note. The error is given twice: in cents, from the ratio of correct to
 * tuned, and in percent of the correct frequency. One more sentence follows when the two notes are
 * close enough. The lines end in line feed and carriage return, in that order, while the sentence
 * begins with the usual opposite order.
 */
#include "tuning/result_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case_names.h"

namespace nadavex {
namespace {

constexpr float kSa = 164.8f;
// 164.8f * 3 / 2 rounded to single precision: the start-up target.
constexpr float kPa = 247.20001220703125f;
const std::string kJndSentence = "\r\nError is less than Just Noticable Difference at this range";

// The ratio is 3/2, so 1200 x log2(1.5) = 701.955 cents, and 82.4 / 247.2 = 33.33%.
TEST(ResultText, AtStartShowsTheFifthsErrorAndNoJndSentence) {
  EXPECT_EQ(ResultText(kSa, kSa, kPa, "."),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  164.8\n\r"
            "Correct freq  247.2\n\r"
            "Error  701.9551 cents or 33.33%\n\r");
}

TEST(ResultText, OnTargetShowsZeroErrorAndTheJndSentence) {
  EXPECT_EQ(ResultText(kSa, kPa, kPa, "."),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  247.2\n\r"
            "Correct freq  247.2\n\r"
            "Error  0 cents or 00.00%\n\r" +
                kJndSentence);
}

// Only the percent takes the separator; the frequencies and the cents keep the point.
TEST(ResultText, WritesThePercentWithTheLocaleSeparator) {
  EXPECT_EQ(ResultText(kSa, kSa, kPa, ","),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  164.8\n\r"
            "Correct freq  247.2\n\r"
            "Error  701.9551 cents or 33,33%\n\r");
}

struct JndCase {
  float tuned;
  bool sentence;
};

void PrintTo(const JndCase& c, std::ostream* os) {
  *os << "tuned " << c.tuned << (c.sentence ? " within" : " outside");
}

class ResultTextJnd : public ::testing::TestWithParam<JndCase> {};

TEST_P(ResultTextJnd, SentenceOnlyWhenStrictlyLessThanFourHzApart) {
  const std::string text = ResultText(kSa, GetParam().tuned, kPa, ".");
  // The size is compared first: for a shorter text the subtraction would wrap round, as sizes are
  // unsigned.
  const bool endsWithSentence =
      text.size() > kJndSentence.size() &&
      text.compare(text.size() - kJndSentence.size(), kJndSentence.size(), kJndSentence) == 0;
  EXPECT_EQ(endsWithSentence, GetParam().sentence) << text;
  if (!GetParam().sentence) {
    EXPECT_EQ(text.substr(text.size() - 3), "%\n\r");
  }
}

// kPa less 243.20001220703125 is exactly 4, so the limit itself counts as outside; nextafter takes
// the smallest float step towards kPa, already inside.
INSTANTIATE_TEST_SUITE_P(
    Boundary, ResultTextJnd,
    ::testing::Values(JndCase{243.20001220703125f, false},  // exactly 4 Hz below
                      JndCase{251.20001220703125f, false},  // exactly 4 Hz above
                      JndCase{std::nextafter(243.20001220703125f, 300.0f), true},
                      JndCase{243.3f, true},  // 3.9 Hz below
                      JndCase{251.1f, true},  // 3.9 Hz above
                      JndCase{kSa, false}),
    ::nadavex::testing::PrintedCaseName());

TEST(ResultText, ThreePointNineHzBelowGivesItsErrorLine) {
  EXPECT_EQ(ResultText(kSa, 243.3f, kPa, "."),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  243.3\n\r"
            "Correct freq  247.2\n\r"
            "Error  27.53097 cents or 01.58%\n\r" +
                kJndSentence);
}

// A ratio to 0 has no logarithm, so words replace the cents, while the percent still works out:
// 247.2 / 247.2.
TEST(ResultText, TunedNoteAtZeroHasNoCentsValue) {
  EXPECT_EQ(ResultText(kSa, 0.0f, kPa, "."),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  0\n\r"
            "Correct freq  247.2\n\r"
            "Error  (no value in cents for a tuned note at or below 0 Hz) or 100.00%\n\r");
}

// The percent is (247.2 + 3) / 247.2 = 101.21%, and the minus takes the place of the second space.
TEST(ResultText, TunedNoteBelowZeroHasNoCentsValue) {
  EXPECT_EQ(ResultText(kSa, -3.0f, kPa, "."),
            "FrequenciesSa   164.8\n\r"
            "Tuned note -3\n\r"
            "Correct freq  247.2\n\r"
            "Error  (no value in cents for a tuned note at or below 0 Hz) or 101.21%\n\r");
  const std::string negativeZero = ResultText(kSa, -0.0f, kPa, ".");
  EXPECT_NE(negativeZero.find("no value in cents"), std::string::npos);
}

// The limit is 0 itself, not some small value: 247.2 / 0.2 is about 1236, a little over ten
// octaves of 1200 cents.
TEST(ResultText, TunedNoteJustAboveZeroStillHasCents) {
  EXPECT_EQ(ResultText(kSa, 0.20001220703125f, kPa, "."),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  0.2000122\n\r"
            "Correct freq  247.2\n\r"
            "Error  12325.65 cents or 99.92%\n\r");
}

}  // namespace
}  // namespace nadavex
