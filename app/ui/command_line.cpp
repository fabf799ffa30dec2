/*
 * Settles what can be settled before any window opens: one scan answers an informational option in
 * text, another looks for a usable display in the environment.
 */
#include "command_line.h"

#include <string_view>

namespace nadavex {

#ifndef NADAVEX_VERSION
#define NADAVEX_VERSION "unknown"
#endif

std::optional<int> answerTerminalOptions(int argc, const char* const* argv, std::ostream& out) {
  for (int i = 1; i < argc; ++i) {
    // A null entry is read as an empty argument, since a string_view cannot be built from null.
    // The first option recognised wins: `--version --help` prints the version alone.
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      out << "Usage: nadavex [--help] [--version]\n"
             "Nadavex trains the ear for pitch in Carnatic music: it plays Sa, a target\n"
             "note and a tuned note that you move by ear, over a tambura drone.\n"
             "Started without options it opens its window; it reads its sounds and its\n"
             "help text from its own folder.\n"
             "\n"
             "  --help     show this text and exit\n"
             "  --version  show the version and exit\n";
      return 0;
    }
    if (arg == "--version") {
      out << "nadavex " << NADAVEX_VERSION << "\n";
      return 0;
    }
  }
  return std::nullopt;
}

bool displayAvailable(const EnvironmentLookup& lookup) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = lookup(name);
    // A variable set to nothing counts as unset: an empty DISPLAY with WAYLAND_DISPLAY=wayland-0
    // passes on to the second name and gives true.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

const char* noDisplayMessage() {
  return "nadavex: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
         "start it from a desktop session or under xvfb-run";
}

}  // namespace nadavex
