/*
 * Checks how the program answers its command line before any window opens, and how it decides that
 * a display is present. The option tests go through one helper that runs AnswerTerminalOptions on
 * string streams and gathers status, output and errors; the unwritable-output test calls it
 * directly because it needs a failing stream. An exit status means the program ends there, while
 * an empty one means it goes on to the windows. The display test passes its own variable lookup,
 * so the real environment plays no part.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nadavex {
namespace {

struct Answer {
  // Empty when startup should go on. An empty optional compares unequal to 0, so a check for
  // status 0 cannot pass by mistake.
  std::optional<int> status;
  std::string out;
  std::string err;
};

Answer AnswerFor(std::vector<const char*> args) {
  // The program name takes the place of argv[0], so {"-h"} is passed with a count of 2. Unlike
  // main's argv, this array has no null pointer after the last argument; the count alone marks its
  // end.
  args.insert(args.begin(), "nadavex");
  std::ostringstream out;
  std::ostringstream err;
  Answer result;
  result.status = AnswerTerminalOptions(static_cast<int>(args.size()), args.data(), out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(TerminalOptions, HelpAndVersionAnswerAndEndWithZero) {
  const Answer help = AnswerFor({"--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.out.rfind("Usage: nadavex", 0), 0u);
  // The addresses the build was configured with, each alone on its line's end.
  EXPECT_NE(help.out.find("\nReport problems: " NADAVEX_TEST_ISSUE_TRACKER "\n"), std::string::npos)
      << help.out;
  EXPECT_TRUE(help.out.ends_with("\nSource code and new versions: " NADAVEX_TEST_REPOSITORY "\n"))
      << help.out;
  EXPECT_EQ(AnswerFor({"-h"}).out, help.out);
  // Help wins over anything else on the line, as in nadavex-render.
  EXPECT_EQ(AnswerFor({"--bogus", "--help"}).status, 0);

  const Answer version = AnswerFor({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "nadavex " NADAVEX_TEST_VERSION "\n");
  EXPECT_TRUE(version.err.empty());
}

TEST(TerminalOptions, AnswerThatCannotBeWrittenEndsWithOne) {
  for (const char* option : {"--help", "--version"}) {
    std::ostream broken(nullptr);  // every write fails
    std::ostringstream err;
    const char* args[] = {"nadavex", option};
    EXPECT_EQ(AnswerTerminalOptions(2, args, broken, err), 1) << option;
    EXPECT_EQ(err.str().rfind("nadavex: cannot write to standard output", 0), 0u) << err.str();
  }
}

struct BadLine {
  const char* name;
  std::vector<const char*> args;
  const char* message;
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLines, GiveOneLineOnStandardErrorAndTwo) {
  const Answer result = AnswerFor(GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.empty());
  // The whole text is compared: "-x" must give "nadavex: unknown option '-x'; try 'nadavex
  // --help'" and one newline.
  EXPECT_EQ(result.err, std::string("nadavex: ") + GetParam().message + "; try 'nadavex --help'\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadCommandLines,
    ::testing::Values(BadLine{"UnknownLong", {"--bogus"}, "unknown option '--bogus'"},
                      BadLine{"UnknownShort", {"-x"}, "unknown option '-x'"},
                      BadLine{"Stray", {"file.txt"}, "unexpected argument 'file.txt'"},
                      BadLine{"LoneDash", {"-"}, "unexpected argument '-'"},
                      BadLine{"StrayAfterQtOption",
                              {"-platform", "offscreen", "extra"},
                              "unexpected argument 'extra'"},
                      BadLine{"QtOptionWithoutValue", {"-style"}, "option '-style' needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalOptions, NoArgumentsAndQtsOwnOptionsGoOnToTheWindows) {
  // A value after its option, such as "offscreen", must not be taken for a stray argument.
  const std::vector<std::vector<const char*>> lines = {
      {},
      {"-platform", "offscreen"},
      {"--platform", "offscreen"},
      {"-style=fusion", "-reverse"},
      {"-display", ":1", "-name", "nadavex"},
  };
  for (const auto& line : lines) {
    const Answer result = AnswerFor(line);
    EXPECT_EQ(result.status, std::nullopt) << line.size();
    EXPECT_TRUE(result.out.empty());
    EXPECT_TRUE(result.err.empty()) << result.err;
  }
}

TEST(Display, FoundThroughXWaylandOrAChosenPlatform) {
  using Env = std::map<std::string, std::string>;
  // A variable set to an empty string counts the same as one not set.
  const std::pair<Env, bool> cases[] = {
      {{}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},
  };
  for (const auto& [env, expected] : cases) {
    // Like getenv, the lookup gives null for a missing name. The returned pointer belongs to the
    // map entry, which outlives the call.
    const bool found = DisplayAvailable([&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(found, expected) << env.size();
  }
  EXPECT_EQ(std::string(NoDisplayMessage()).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace nadavex
