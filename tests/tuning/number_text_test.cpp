/*
 * Pins the text forms of numbers with tables of a value and its exact text. PlainNumberText turns
 * a float into up to seven significant digits with a place for the sign; PatternText writes a
 * double by a pattern of 0 and # with a given decimal separator; ReadDecimal goes the other way,
 * from text to double. The two writers treat ties differently, to even in the first and away from
 * zero in the second. Several literals are exact binary values on which the rounding hangs, so
 * they must not be tidied.
 */
#include "tuning/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

#include "case_names.h"

namespace nadavex {
namespace {

struct PlainCase {
  float value;
  const char* text;
};

// GoogleTest finds PrintTo by the argument's type, so it has to stay in the namespace of
// PlainCase. Nine digits tell any two floats apart.
void PrintTo(const PlainCase& c, std::ostream* os) {
  *os << std::setprecision(9) << c.value << " as \"" << c.text << '"';
}

class PlainNumberTextTest : public ::testing::TestWithParam<PlainCase> {};

// A value that is not negative gets a space where the minus would stand, and zeros at the end of
// the decimals go: 247.2000122 is 247.2000 to seven digits and becomes 247.2.
TEST_P(PlainNumberTextTest, WritesSevenSignificantDigitsTrimmed) {
  EXPECT_EQ(PlainNumberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, PlainNumberTextTest,
                         ::testing::Values(PlainCase{164.8f, " 164.8"}, PlainCase{196.0f, " 196"},
                                           PlainCase{701.955078125f, " 701.9551"},
                                           PlainCase{213.73334f, " 213.7333"},
                                           PlainCase{0.0f, " 0"}, PlainCase{-3.0f, "-3"},
                                           PlainCase{47.93018f, " 47.93018"},
                                           // The exact binary values just above 247.2 and 250.2.
                                           PlainCase{247.20001220703125f, " 247.2"},
                                           PlainCase{250.20001220703125f, " 250.2"},
                                           PlainCase{247.1999969482422f, " 247.2"},
                                           PlainCase{659.2f, " 659.2"}, PlainCase{784.0f, " 784"},
                                           PlainCase{-0.1999969482421875f, "-0.1999969"}),
                         ::nadavex::testing::NumberedCaseName());

// 0.0001 and 10000000 still get the plain form; 0.00001 and 12345678 get an exponent of two
// digits. 9999999.5f has no float of its own, as floats from 2^23 up are whole numbers, so the
// literal itself becomes 10000000. 1234567.5 does exist, a true tie between 1234567 and 1234568.
INSTANTIATE_TEST_SUITE_P(Edges, PlainNumberTextTest,
                         ::testing::Values(
                             // Negative zero is not negative.
                             PlainCase{-0.0f, " 0"},
                             // Below 1 a zero precedes the point.
                             PlainCase{0.5f, " 0.5"}, PlainCase{-0.25f, "-0.25"},
                             // 0.0001f lies just below 0.0001 and rounds to it.
                             PlainCase{0.0001f, " 0.0001"},
                             PlainCase{0.00012345678f, " 0.0001234568"},
                             PlainCase{0.00001f, " 1E-05"}, PlainCase{-0.000012345f, "-1.2345E-05"},
                             PlainCase{9999999.0f, " 9999999"}, PlainCase{10000000.0f, " 10000000"},
                             PlainCase{9999999.5f, " 10000000"},
                             PlainCase{12345678.0f, " 1.234568E+07"},
                             PlainCase{-20000000.0f, "-2E+07"}, PlainCase{1e20f, " 1E+20"},
                             // An exact tie at the seventh digit goes to the even digit.
                             PlainCase{1234567.5f, " 1234568"}, PlainCase{1234568.5f, " 1234568"},
                             PlainCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                             PlainCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
                             PlainCase{std::numeric_limits<float>::infinity(), " Infinity"},
                             PlainCase{-std::numeric_limits<float>::infinity(), "-Infinity"},
                             PlainCase{std::numeric_limits<float>::quiet_NaN(), " NaN"}),
                         ::nadavex::testing::NumberedCaseName());

struct PatternCase {
  double value;
  const char* pattern;
  const char* separator;
  const char* text;
};

// Seventeen digits tell any two doubles apart, so a failure shows on which side of a tie the value
// lay.
void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << std::setprecision(17) << c.value << " by " << c.pattern << " with " << c.separator
      << " as \"" << c.text << '"';
}

class PatternTextTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTextTest, RoundsToThePatternsDecimals) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(PatternText(c.value, c.pattern, c.separator), c.text);
}

// A 0 is written even where the number has no digit, and so is a # between it and the point:
// 2.7306 by 0#.00 is 02.73. The pattern sets a least width before the point, not a greatest, so
// 123.4 gives 123.40.
INSTANTIATE_TEST_SUITE_P(Examples, PatternTextTest,
                         ::testing::Values(PatternCase{247.20001220703125, "0.0", ".", "247.2"},
                                           PatternCase{988.800048828125, "0.0", ".", "988.8"},
                                           PatternCase{245, "0.0", ".", "245.0"},
                                           PatternCase{33.3333, "0#.00", ".", "33.33"},
                                           PatternCase{2.7306, "0#.00", ".", "02.73"},
                                           PatternCase{0, "0#.00", ".", "00.00"},
                                           PatternCase{123.4, "0#.00", ".", "123.40"},
                                           PatternCase{0.5, "0.0", ".", "0.5"}),
                         ::nadavex::testing::NumberedCaseName());

INSTANTIATE_TEST_SUITE_P(
    LocaleSeparator, PatternTextTest,
    ::testing::Values(PatternCase{247.20001220703125, "0.0", ",", "247,2"},
                      PatternCase{2.7306, "0#.00", ",", "02,73"},
                      PatternCase{0, "0#.00", ",", "00,00"},
                      // U+066B, the Arabic decimal separator, two bytes of UTF-8.
                      PatternCase{33.3333, "0#.00", "\xd9\xab",
                                  "33\xd9\xab"
                                  "33"}),
    ::nadavex::testing::NumberedCaseName());

// A carry may add a digit, as 99.995001 becomes 100.00. The sign is settled after rounding, so
// -0.001 by 0.0 has no minus, and it stands before the padding, as in -03.25.
INSTANTIATE_TEST_SUITE_P(
    Rounding, PatternTextTest,
    ::testing::Values(
        // Exact binary ties go away from zero.
        PatternCase{2.125, "0.00", ".", "2.13"}, PatternCase{-2.125, "0.00", ".", "-2.13"},
        PatternCase{0.25, "0.0", ".", "0.3"}, PatternCase{2.5, "0", ".", "3"},
        // 2.135 is stored a little below the tie; 0.05 a little above it.
        PatternCase{2.135, "0.00", ".", "2.13"}, PatternCase{0.05, "0.0", ".", "0.1"},
        PatternCase{99.995001, "0#.00", ".", "100.00"},
        PatternCase{99.994999, "0#.00", ".", "99.99"},
        // All digits zero: no sign.
        PatternCase{-0.001, "0.0", ".", "0.0"}, PatternCase{-0.0, "0#.00", ".", "00.00"},
        PatternCase{-3.25, "0#.00", ".", "-03.25"},
        PatternCase{1e20, "0.0", ".", "100000000000000000000.0"}),
    ::nadavex::testing::NumberedCaseName());

// A # with nothing to show leaves no digit, but a point in the pattern stays, so 5 by #.## ends in
// the point.
INSTANTIATE_TEST_SUITE_P(OptionalPositions, PatternTextTest,
                         ::testing::Values(PatternCase{0.5, "#.##", ".", ".5"},
                                           PatternCase{5, "#.##", ".", "5."},
                                           PatternCase{2.5, "#0.0#", ".", "2.5"},
                                           PatternCase{2.567, "#0.0#", ".", "2.57"},
                                           PatternCase{7, "000", ".", "007"},
                                           PatternCase{7.6, "0", ".", "8"}),
                         ::nadavex::testing::NumberedCaseName());

// Unlike PlainNumberText, no space stands in for the sign here.
TEST(PatternTextNonFinite, WritesWords) {
  EXPECT_EQ(PatternText(std::numeric_limits<double>::quiet_NaN(), "0.0", "."), "NaN");
  EXPECT_EQ(PatternText(std::numeric_limits<double>::infinity(), "0.0", "."), "Infinity");
  EXPECT_EQ(PatternText(-std::numeric_limits<double>::infinity(), "0.0", "."), "-Infinity");
}

// The largest double, about 1.797E+308, has 309 digits before the point, and .00 adds 3. Any
// buffer must have room for these 312 and for a minus.
TEST(PatternTextLargest, WritesEveryDigitWithoutOverflow) {
  const std::string text = PatternText(std::numeric_limits<double>::max(), "0#.00", ".");
  EXPECT_EQ(text.size(), 309u + 3u);
  EXPECT_EQ(text.substr(0, 5), "17976");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

// Compared exactly, so the reading must give the same double as the compiler does for the literal.
// Digits may be missing on one side of the point.
TEST(ReadDecimal, ReadsPointDecimalsInEveryLocale) {
  EXPECT_EQ(ReadDecimal("130.8"), 130.8);
  EXPECT_EQ(ReadDecimal("196"), 196.0);
  EXPECT_EQ(ReadDecimal("233.1"), 233.1);
  EXPECT_EQ(ReadDecimal(" -12.5"), -12.5);
  EXPECT_EQ(ReadDecimal("+.5"), 0.5);
  EXPECT_EQ(ReadDecimal("7."), 7.0);
}

// What was read before the stop counts. The e stops it too, so 1e5 is 1, where strtod would give
// 100000.
TEST(ReadDecimal, StopsAtTheFirstOtherCharacter) {
  EXPECT_EQ(ReadDecimal("12.5abc"), 12.5);
  EXPECT_EQ(ReadDecimal("1.2.3"), 1.2);
  EXPECT_EQ(ReadDecimal("4,5"), 4.0);
  EXPECT_EQ(ReadDecimal("1e5"), 1.0);
}

// The 400 nines lie beyond the largest double; the answer is 0, not infinity.
TEST(ReadDecimal, ReadsZeroWhenThereIsNoNumber) {
  EXPECT_EQ(ReadDecimal(""), 0.0);
  EXPECT_EQ(ReadDecimal("."), 0.0);
  EXPECT_EQ(ReadDecimal("-"), 0.0);
  EXPECT_EQ(ReadDecimal("abc"), 0.0);
  EXPECT_EQ(ReadDecimal(std::string(400, '9')), 0.0);
}

}  // namespace
}  // namespace nadavex
