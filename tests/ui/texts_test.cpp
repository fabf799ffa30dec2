#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/about_text.h"

namespace nadavex {
namespace {

std::vector<std::string> SplitOnCrLf(const std::string& text) {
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
  const std::string about = AboutText();
  const std::vector<std::string> lines = SplitOnCrLf(about);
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
  const std::vector<std::string> lines = SplitOnCrLf(AboutText());
  EXPECT_NE((lines[2] + lines[3]).find("repository"), std::string::npos);
  EXPECT_NE((lines[2] + lines[3]).find("issue tracker"), std::string::npos);
  EXPECT_NE(lines[5].find("Carnatic"), std::string::npos);
  EXPECT_NE(lines[5].find("writes a file only when you practise"), std::string::npos);
  EXPECT_NE(lines[5].find("~/.config/nadavex"), std::string::npos);
  EXPECT_NE(lines[7].find("free to use"), std::string::npos);
  EXPECT_NE(lines[7].find("without warranty"), std::string::npos);
}

// The help file as it is shipped, split into its lines.
std::vector<std::string> HelpFileLines() {
  std::ifstream in(std::string(NADAVEX_BIN_DIR) + "/UsingNadavex.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The field's closing quote on a line of its own ends the text.
    lines.push_back(line == "\"" ? std::string() : line);
  }
  return lines;
}

bool IsHeading(const std::string& line) {
  bool letters = false;
  for (const char c : line) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    letters = letters || std::isalpha(static_cast<unsigned char>(c));
  }
  return letters;
}

bool IsListItem(const std::string& line) {
  if (line.rfind("- ", 0) == 0 || line.rfind("   ", 0) == 0) return true;
  const std::size_t dot = line.find(". ");
  return dot != std::string::npos && dot > 0 && line.find_first_not_of("0123456789") == dot;
}

bool EndsASentence(const std::string& line) {
  return !line.empty() && std::string(".:?!\"").find(line.back()) != std::string::npos;
}

// The help box wraps the text to its own width, so a paragraph is one line:
// a hard-wrapped one would leave the box's right side empty and not reflow.
TEST(HelpFile, WritesEachParagraphAndListItemAsOneLine) {
  const std::vector<std::string> lines = HelpFileLines();
  ASSERT_GT(lines.size(), 20u) << "the help file is not built";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || IsHeading(line)) continue;
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line.substr(0, 60));
    const bool indented = line.rfind("   ", 0) == 0;
    // A numbered or dashed item, like a paragraph, is a whole sentence.
    if (!indented) {
      EXPECT_TRUE(EndsASentence(line));
    }
    // Prose never runs on into the next line.
    if (!indented && !IsListItem(line) && i + 1 < lines.size() && !lines[i + 1].empty()) {
      EXPECT_TRUE(IsListItem(lines[i + 1])) << "followed by: " << lines[i + 1].substr(0, 60);
    }
  }
}

}  // namespace
}  // namespace nadavex
