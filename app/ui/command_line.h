#pragma once

#include <functional>
#include <optional>
#include <ostream>

namespace nadavex {

// Answers "--help" and "--version" on the terminal, needing no display:
// the exit status when one of them was asked for, otherwise nothing (the
// arguments then go on to Qt).
std::optional<int> answerTerminalOptions(int argc, const char* const* argv, std::ostream& out);

// Looks up an environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether Qt can find a place to show windows: an X or Wayland display, or a
// platform chosen explicitly (QT_QPA_PLATFORM, e.g. offscreen).
bool displayAvailable(const EnvironmentLookup& lookup);

// The one-line message for a start with no display.
const char* noDisplayMessage();

}  // namespace nadavex
