/*
 * Checks how the first comma-separated field is taken from a help text, on plain strings and then
 * on real files. The parameterised cases call firstTextField directly. The file tests go through
 * readHelpFile, which gives either ok with the text or not ok with an error.
 */
#include "help_field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace nadavex {
namespace {

struct FieldCase {
  const char* name;
  std::string content;
  // No value means there is no field at all, which differs from an empty field: ",abc" gives "",
  // while blanks and line breaks alone give nullopt.
  std::optional<std::string> field;
};

class FirstTextField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FirstTextField, ReadsTheFirstField) {
  EXPECT_EQ(firstTextField(GetParam().content), GetParam().field);
}

// Quotes decide what ends a field. Inside them commas, line breaks and blanks belong to the text;
// outside, the first comma, CR or LF ends it and trailing blanks go, so "word   ,x" gives "word".
// The last argument makes the case names into test names, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstTextField,
    ::testing::Values(FieldCase{"QuotedWithLineBreaksAndCommas",
                                "\"Line one, still\r\nLine two\r\n\"\r\nrest",
                                "Line one, still\r\nLine two\r\n"},
                      FieldCase{"LeadingBlanksAndBreaksSkipped", "  \r\n\n \"text\"", "text"},
                      FieldCase{"UnquotedStopsAtComma", "first line, more\r\nsecond", "first line"},
                      FieldCase{"UnquotedStopsAtCr", "first line\r\nsecond", "first line"},
                      FieldCase{"UnquotedStopsAtLf", "first line\nsecond", "first line"},
                      FieldCase{"UnquotedRunsToEnd", "only", "only"},
                      FieldCase{"UnquotedLosesTrailingBlanks", "word   ,x", "word"},
                      FieldCase{"QuotedKeepsBlanks", "\"  a b  \"", "  a b  "},
                      FieldCase{"QuotedWithoutCloseRunsToEnd", "\"open\r\nended", "open\r\nended"},
                      FieldCase{"EmptyQuotedIsAField", "\"\"", ""},
                      FieldCase{"LeadingCommaGivesEmptyField", ",abc", ""},
                      FieldCase{"QuoteInsideUnquotedIsKept", "say \"hi\", x", "say \"hi\""},
                      FieldCase{"EmptyContentHasNoField", "", std::nullopt},
                      FieldCase{"OnlyBlanksAndBreaksHaveNoField", " \r\n \n\r ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadHelpFile : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder_.Path() / name;
    // Binary mode keeps each "\r\n" as given. The temporary stream closes at the end of this
    // statement, so the content is on file before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // Google Test builds a new fixture for each test, so the same file name can be a file, missing
  // or a folder in turn.
  testing::TempFolder folder_;
};

TEST_F(ReadHelpFile, GivesTheFirstFieldOfTheFile) {
  const HelpFileText help = readHelpFile(write("UsingNadavex.txt", "\"Help\r\ntext\"\r\n"));
  EXPECT_TRUE(help.ok);
  EXPECT_EQ(help.text, "Help\r\ntext");
}

TEST_F(ReadHelpFile, MissingFileGivesTheSystemsDescription) {
  const HelpFileText help = readHelpFile((folder_.Path() / "UsingNadavex.txt").string());
  EXPECT_FALSE(help.ok);
  EXPECT_EQ(help.error, "No such file or directory");
}

TEST_F(ReadHelpFile, FileWithoutFieldIsAnError) {
  // The file opens and has content, but only blanks and breaks, so the lack of a field must be
  // reported as an error and not as an empty text.
  const HelpFileText help = readHelpFile(write("UsingNadavex.txt", "\r\n  \r\n"));
  EXPECT_FALSE(help.ok);
  EXPECT_EQ(help.error, "Input past end of file");
}

TEST_F(ReadHelpFile, FolderInPlaceOfTheFileIsAnError) {
  std::filesystem::create_directory(folder_.Path() / "UsingNadavex.txt");
  const HelpFileText help = readHelpFile((folder_.Path() / "UsingNadavex.txt").string());
  EXPECT_FALSE(help.ok);
  EXPECT_FALSE(help.error.empty());
}

}  // namespace
}  // namespace nadavex
