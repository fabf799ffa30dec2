// The shipped help file, as the program's help reader takes it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/help_field.h"
#include "data_files.h"
#include "data_paths.h"

namespace nadavex::sounds {
namespace {

std::string ReadHelpFileBytes() {
  std::ifstream in(testing::BinPath(data_files::kHelp), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's own reader takes the whole shipped text: one quoted field,
// so its commas and line breaks stay in it, with nothing but line ends after
// its closing quote, which would never be shown.
TEST(HelpText, ProgramReadsTheWholeFileAsOneQuotedField) {
  const std::string content = ReadHelpFileBytes();
  const HelpFileText help = ReadHelpFile(testing::BinPath(data_files::kHelp));
  ASSERT_TRUE(help.ok) << help.error;
  const std::size_t open = content.find_first_not_of(" \r\n");
  ASSERT_NE(open, std::string::npos);
  ASSERT_EQ(content[open], '"') << "an unquoted help text would end at its first comma";
  const std::size_t close = open + 1 + help.text.size();
  ASSERT_LT(close, content.size()) << "the help text has no closing quote";
  EXPECT_EQ(content[close], '"');
  EXPECT_EQ(content.find_first_not_of(" \r\n", close + 1), std::string::npos)
      << "text after the closing quote would never be shown: " << content.substr(close + 1, 40);
}

TEST(HelpText, IsPlainAsciiText) {
  const std::string content = ReadHelpFileBytes();
  ASSERT_FALSE(content.empty());
  for (std::size_t i = 0; i < content.size(); ++i) {
    const auto c = static_cast<unsigned char>(content[i]);
    EXPECT_TRUE(c == '\n' || c == '\r' || (c >= 32 && c < 127)) << "byte " << int(c) << " at " << i;
  }
}

}  // namespace
}  // namespace nadavex::sounds
