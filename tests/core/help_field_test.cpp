/*
 * Tests how the first field is taken from help text, on strings in memory and then on files in a
 * temporary folder. A case table drives one test body for the strings; the file tests go through a
 * result that holds either a text or an error, told apart by its ok flag. Files that are odd in
 * kind or size have their own table, whose rows carry a function that makes the file and the
 * outcome expected of it. That outcome is folded into one string, so a bounded call can hand it
 * back for a single comparison.
 */
#include "core/help_field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bounded_call.h"
#include "odd_files.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

struct FieldCase {
  const char* name;
  std::string content;
  // No value means the content holds no field at all, which differs from an empty one: a pair of
  // quotes or a leading comma gives an empty string, while blanks and line breaks alone give
  // nullopt.
  std::optional<std::string> field;
};

class FirstTextField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FirstTextField, ReadsTheFirstField) {
  // The qualified name is needed: inside the test, plain FirstTextField names the fixture class,
  // which hides the function under test.
  EXPECT_EQ(nadavex::FirstTextField(GetParam().content), GetParam().field);
}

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
  // Binary mode and no added line end keep the bytes exactly as given, so the CR LF pairs under
  // test reach the disk. The unnamed stream is destroyed at the end of its statement, which
  // flushes and closes the file before the path is returned.
  std::string Write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder_.Path() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  testing::TempFolder folder_;
};

TEST_F(ReadHelpFile, GivesTheFirstFieldOfTheFile) {
  const HelpFileText help =
      nadavex::ReadHelpFile(Write("UsingNadavex.txt", "\"Help\r\ntext\"\r\n"));
  EXPECT_TRUE(help.ok);
  EXPECT_EQ(help.text, "Help\r\ntext");
}

TEST_F(ReadHelpFile, MissingFileGivesTheSystemsDescription) {
  const HelpFileText help = nadavex::ReadHelpFile((folder_.Path() / "UsingNadavex.txt").string());
  EXPECT_FALSE(help.ok);
  EXPECT_EQ(help.error, "No such file or directory");
}

TEST_F(ReadHelpFile, FileWithoutFieldIsAnError) {
  const HelpFileText help = nadavex::ReadHelpFile(Write("UsingNadavex.txt", "\r\n  \r\n"));
  EXPECT_FALSE(help.ok);
  EXPECT_EQ(help.error, "Input past end of file");
}

TEST_F(ReadHelpFile, FolderInPlaceOfTheFileIsAnError) {
  std::filesystem::create_directory(folder_.Path() / "UsingNadavex.txt");
  const HelpFileText help = nadavex::ReadHelpFile((folder_.Path() / "UsingNadavex.txt").string());
  EXPECT_FALSE(help.ok);
  EXPECT_FALSE(help.error.empty());
}

// What reading a help file gave, as one text: the text or the error.
std::string Outcome(const HelpFileText& help) {
  return help.ok ? "text " + help.text : "error " + help.error;
}

// Files in place of the help file that would block the read, make it run
// without end or fill the memory: each gives its error at once, in bounded
// time, and one of exactly the largest size is still read.
struct OddHelpCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table may capture nothing and get the path as
  // their argument.
  void (*make)(const std::string& path);
  std::string outcome;
};

class OddHelpFile : public ::testing::TestWithParam<OddHelpCase> {};

TEST_P(OddHelpFile, GivesItsOutcomeAtOnce) {
  testing::TempFolder folder;
  const std::string path = folder.File("UsingNadavex.txt");
  GetParam().make(path);
  EXPECT_EQ(testing::RunBounded([&path] { return Outcome(nadavex::ReadHelpFile(path)); }),
            GetParam().outcome);
}

// Makes content of exactly `bytes` bytes, both quotes included: 5 gives three h's between quotes.
// Needs at least 2, since a negative count would turn into a huge size in the cast.
std::string Quoted(int64_t bytes) {
  return "\"" + std::string(static_cast<size_t>(bytes - 2), 'h') + "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddHelpFile,
    ::testing::Values(OddHelpCase{"Fifo", [](const std::string& p) { testing::MakeFifo(p); },
                                  "error Not a regular file"},
                      OddHelpCase{"LinkToDevZero",
                                  [](const std::string& p) { testing::LinkToDevZero(p); },
                                  "error Not a regular file"},
                      OddHelpCase{"CutInsideItsQuotedText",
                                  [](const std::string& p) {
                                    std::ofstream(p, std::ios::binary) << "\"Help\r\ntext\"\r\n";
                                    // Seven bytes are the opening quote, the four letters of Help,
                                    // CR and LF, so the closing quote is gone and the field runs
                                    // to the end of the file.
                                    std::filesystem::resize_file(p, 7);
                                  },
                                  "text Help\r\n"},
                      OddHelpCase{"ExactlyTheLargestSize",
                                  [](const std::string& p) {
                                    // The limit counts the bytes of the file, quotes included, so
                                    // the text expected is two shorter.
                                    std::ofstream(p, std::ios::binary) << Quoted(kMaxHelpFileBytes);
                                  },
                                  "text " + std::string(kMaxHelpFileBytes - 2, 'h')},
                      OddHelpCase{"OneByteTooLarge",
                                  [](const std::string& p) {
                                    std::ofstream(p, std::ios::binary)
                                        << Quoted(kMaxHelpFileBytes + 1);
                                  },
                                  "error File too large"},
                      OddHelpCase{"HundredMegabytes",
                                  [](const std::string& p) {
                                    testing::SparseFile(p, int64_t{100} << 20, "\"Help");
                                  },
                                  "error File too large"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
