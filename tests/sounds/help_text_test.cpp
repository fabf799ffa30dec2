// The help file is read as one field: blanks and line ends skipped, then a
// double quote, and everything up to the next double quote.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "data_paths.h"

namespace nadavex::sounds {
namespace {

struct QuotedField {
  std::string text;
  std::string after;  // what follows the closing quote
};

std::optional<QuotedField> readQuotedField(const std::string& content) {
  std::size_t i = content.find_first_not_of(" \r\n");
  if (i == std::string::npos || content[i] != '"') return std::nullopt;
  const std::size_t close = content.find('"', i + 1);
  if (close == std::string::npos) return std::nullopt;
  return QuotedField{content.substr(i + 1, close - i - 1), content.substr(close + 1)};
}

std::string readHelpFile() {
  std::ifstream in(testing::binPath("UsingNadavex.txt"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HelpText, IsOneQuotedFieldWithNothingAfterIt) {
  const std::string content = readHelpFile();
  const auto field = readQuotedField(content);
  ASSERT_TRUE(field) << "the help text must start with a double quote and close with one";
  EXPECT_EQ(field->after.find_first_not_of(" \r\n"), std::string::npos)
      << "text after the closing quote would never be shown: " << field->after.substr(0, 40);
  // The whole text is in the field: its last lines are not cut off.
  EXPECT_GT(field->text.size(), content.size() * 9 / 10);
}

TEST(HelpText, IsPlainAsciiText) {
  const std::string content = readHelpFile();
  ASSERT_FALSE(content.empty());
  for (std::size_t i = 0; i < content.size(); ++i) {
    const auto c = static_cast<unsigned char>(content[i]);
    EXPECT_TRUE(c == '\n' || c == '\r' || (c >= 32 && c < 127)) << "byte " << int(c) << " at " << i;
  }
}

TEST(HelpText, FieldReaderFollowsTheProgramsRule) {
  EXPECT_EQ(readQuotedField(" \r\n\"a, b\r\nc\"\r\n")->text, "a, b\r\nc");
  EXPECT_FALSE(readQuotedField("plain, text"));
  EXPECT_FALSE(readQuotedField("\"no closing quote"));
  EXPECT_EQ(readQuotedField("\"cut\" here\"")->after, " here\"");
}

}  // namespace
}  // namespace nadavex::sounds
