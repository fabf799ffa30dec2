#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace nadavex {

// Exit statuses of the terminal options.
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadArguments = 2;

// Writes the answer to a terminal option (--help, --version) to `out`: 0, or
// 1 with "PROGRAM: cannot write to standard output: REASON" on `err`, since
// a full disk or a closed pipe must not pass for a shown text.
int WriteTerminalAnswer(const char* program, const std::string& text, std::ostream& out,
                        std::ostream& err);

// Answers the command line before any window exists, needing no display:
// "--help" and "--version" write their text to `out` (0, or 1 with a line on
// `err` when it cannot be written); an unknown option or a stray argument
// gives one line on `err` and 2. Otherwise nothing: the program starts, and
// Qt's own options (-platform NAME, -display NAME, -style NAME, ...) go on
// to Qt.
std::optional<int> AnswerTerminalOptions(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err);

// Looks up an environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether Qt can find a place to show windows: an X or Wayland display, or a
// platform chosen explicitly (QT_QPA_PLATFORM, e.g. offscreen).
bool DisplayAvailable(const EnvironmentLookup& lookup);

// The one-line message for a start with no display.
const char* NoDisplayMessage();

}  // namespace nadavex
