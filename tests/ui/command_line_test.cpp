/*
 * Checks what is settled before any window exists: which arguments are answered in the terminal,
 * and whether there is a display to open windows on. An exit status means the program ends there,
 * `nullopt` that it goes on.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nadavex {
namespace {

std::optional<int> answer(std::vector<const char*> args, std::string& out) {
  // The program's name goes in first, as in a real `argv`, so the options start at index 1.
  args.insert(args.begin(), "nadavex");
  std::ostringstream stream;
  const auto status = answerTerminalOptions(static_cast<int>(args.size()), args.data(), stream);
  out = stream.str();
  return status;
}

TEST(TerminalOptions, HelpAndVersionAnswerAndEndWithZero) {
  std::string out;
  EXPECT_EQ(answer({"--help"}, out), 0);
  EXPECT_EQ(out.rfind("Usage: nadavex", 0), 0u);
  EXPECT_EQ(answer({"--version"}, out), 0);
  EXPECT_EQ(out.rfind("nadavex ", 0), 0u);
  EXPECT_EQ(out.back(), '\n');
}

TEST(TerminalOptions, OtherArgumentsGoOnToTheWindows) {
  std::string out;
  EXPECT_EQ(answer({}, out), std::nullopt);
  EXPECT_EQ(answer({"-platform", "offscreen"}, out), std::nullopt);
  EXPECT_TRUE(out.empty());
}

TEST(Display, FoundThroughXWaylandOrAChosenPlatform) {
  using Env = std::map<std::string, std::string>;
  // The last case shows that a variable set to an empty string counts as not set.
  const std::pair<Env, bool> cases[] = {
      {{}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},
  };
  for (const auto& [env, expected] : cases) {
    const bool found = displayAvailable([&env](const char* name) -> const char* {
      // Gives null for a missing name, as `getenv` does, so the lookup needs no change to the real
      // environment.
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(found, expected) << env.size();
  }
  EXPECT_EQ(std::string(noDisplayMessage()).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace nadavex
