#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about_text.h"
#include "line_breaks.h"

namespace nadavex {
namespace {

std::vector<std::string> splitOnCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(AboutText, KeepsTheLayoutOfTitleContactsAndTwoParagraphs) {
  const std::string about = aboutText();
  const std::vector<std::string> lines = splitOnCrLf(about);
  // title, empty, two lines, empty, paragraph, empty, terms, empty, and the
  // nothing after the last CR LF.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], std::string(56, ' ') + "About Nadavex");
  EXPECT_EQ(lines[1], "");
  EXPECT_FALSE(lines[2].empty());
  EXPECT_FALSE(lines[3].empty());
  EXPECT_EQ(lines[4], "");
  EXPECT_FALSE(lines[5].empty());
  EXPECT_EQ(lines[6], "");
  EXPECT_FALSE(lines[7].empty());
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "");
  // Only CR LF pairs break lines.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST(AboutText, SaysWhereTheProjectLivesAndItsTerms) {
  const std::vector<std::string> lines = splitOnCrLf(aboutText());
  EXPECT_NE((lines[2] + lines[3]).find("repository"), std::string::npos);
  EXPECT_NE((lines[2] + lines[3]).find("issue tracker"), std::string::npos);
  EXPECT_NE(lines[5].find("Carnatic"), std::string::npos);
  EXPECT_NE(lines[5].find("writes a file only when you use its ear test"), std::string::npos);
  EXPECT_NE(lines[7].find("free to use"), std::string::npos);
  EXPECT_NE(lines[7].find("without warranty"), std::string::npos);
}

struct BreakCase {
  const char* name;
  std::string raw;
  std::string shown;
};

class DisplayLineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(DisplayLineBreaks, GivesOneBreakPerPair) {
  EXPECT_EQ(toDisplayLineBreaks(GetParam().raw), GetParam().shown);
}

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
