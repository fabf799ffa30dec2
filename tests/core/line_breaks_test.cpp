/*
 * Checks from one table of raw and expected texts that a CR LF or LF CR pair becomes one LF, a
 * lone CR or LF does too, and other text passes unchanged.
 */
#include "core/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

namespace nadavex {
namespace {

struct BreakCase {
  const char* name;
  std::string raw;
  std::string shown;
};

class DisplayLineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(DisplayLineBreaks, GivesOneBreakPerPair) {
  EXPECT_EQ(ToDisplayLineBreaks(GetParam().raw), GetParam().shown);
}

// Two equal characters are no pair: LF LF keeps both breaks, so an empty line in the text
// survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLineBreaks,
    ::testing::Values(BreakCase{"LfCr", "a\n\rb", "a\nb"}, BreakCase{"CrLf", "a\r\nb", "a\nb"},
                      BreakCase{"LoneCr", "a\rb", "a\nb"}, BreakCase{"LoneLf", "a\nb", "a\nb"},
                      // LF CR then CR LF: two breaks, an empty line between.
                      BreakCase{"ResultTextEnding", "x%\n\r\r\nError", "x%\n\nError"},
                      BreakCase{"TwoLfs", "a\n\nb", "a\n\nb"},
                      BreakCase{"TrailingPair", "a\n\r", "a\n"},
                      BreakCase{"NoBreaks", " 164.8 hz", " 164.8 hz"}, BreakCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
