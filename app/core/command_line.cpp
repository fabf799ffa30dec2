/*
 * Settles the command line early: it either answers on the given streams and yields an exit
 * status, or yields nothing so that the start can go on. Help and version requests are looked for
 * in a pass of their own; a second pass then checks the arguments in order and stops at the first
 * it cannot accept. The display test is separate and sees the environment only through the
 * caller's lookup.
 */
#include "core/command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "core/project_address.h"

namespace nadavex {

#ifndef NADAVEX_VERSION
#define NADAVEX_VERSION "unknown"
#endif

namespace {

// Qt's own options, which QApplication takes out of the arguments; they may
// be written with one dash or two.
constexpr std::array<std::string_view, 13> kQtOptionsWithValue{
    "platform",     "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "display",       "geometry", "name",
    "style",        "stylesheet",         "session"};
constexpr std::array<std::string_view, 3> kQtFlags{"reverse", "widgetcount", "qmljsdebugger"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string HelpText() {
  return std::string(
             "Usage: nadavex [--help] [--version]\n"
             "Nadavex trains the ear for pitch in Carnatic music: it plays Sa, a target\n"
             "note and a tuned note that you move by ear, over a tambura drone.\n"
             "Started without options it opens its window; it reads its sounds and its\n"
             "help text from its own folder.\n"
             "\n"
             "  -h, --help  show this text and exit\n"
             "  --version   show the version and exit\n"
             "\n"
             "Qt's own options, such as -platform NAME or -style NAME, are passed on to Qt.\n"
             "Exit status: 0 when ended by Exit or by closing the window, 1 when the\n"
             "program cannot start, 2 for a bad command line.\n"
             "\n"
             "Report problems: ") +
         IssueTrackerAddress() + "\nSource code and new versions: " + RepositoryAddress() + "\n";
}

int BadArguments(const std::string& what, std::ostream& err) {
  err << "nadavex: " << what << "; try 'nadavex --help'\n";
  return kExitBadArguments;
}

}  // namespace

int WriteTerminalAnswer(const char* program, const std::string& text, std::ostream& out,
                        std::ostream& err) {
  // Cleared first because a stream can fail without setting errno, and a stale value would then be
  // reported as the reason.
  errno = 0;
  out << text;
  // Buffered text may meet its write error only here, so the stream is tested after the flush.
  out.flush();
  if (out) return 0;
  // Saved before anything goes to err, as that output may change errno.
  const int reason = errno;
  err << program << ": cannot write to standard output";
  if (reason != 0) err << ": " << std::strerror(reason);
  err << '\n';
  return kExitWriteFailed;
}

std::optional<int> AnswerTerminalOptions(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err) {
  // This pass covers the whole line before any checking, so "nadavex --bogus --help" still shows
  // the help.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    if (arg == "--help" || arg == "-h") return WriteTerminalAnswer("nadavex", HelpText(), out, err);
    if (arg == "--version") {
      return WriteTerminalAnswer("nadavex", std::string("nadavex ") + NADAVEX_VERSION + "\n", out,
                                 err);
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    if (arg.size() < 2 || arg[0] != '-') {
      return BadArguments("unexpected argument '" + std::string(arg) + "'", err);
    }
    std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
    // For "--style=Fusion" name is "style=Fusion", equals is 5 and name is cut to "style"; without
    // '=' equals is npos and the whole name stays.
    const std::size_t equals = name.find('=');
    const bool inlineValue = equals != std::string_view::npos;
    name = name.substr(0, equals);
    if (OneOf(kQtFlags, name)) continue;
    if (!OneOf(kQtOptionsWithValue, name)) {
      return BadArguments("unknown option '" + std::string(arg) + "'", err);
    }
    // Without an inline value the next argument is the value, so i steps over it unexamined, even
    // if it starts with a dash. If the option comes last, i reaches argc and the line is refused.
    if (!inlineValue && ++i >= argc) {
      return BadArguments("option '" + std::string(arg) + "' needs a value", err);
    }
  }
  return std::nullopt;
}

// A variable set to an empty string counts as not set. No connection is tried, so true does not
// prove that the display works.
bool DisplayAvailable(const EnvironmentLookup& lookup) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = lookup(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

const char* NoDisplayMessage() {
  return "nadavex: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
         "start it from a desktop session or under xvfb-run";
}

}  // namespace nadavex
