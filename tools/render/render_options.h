#pragma once

#include <span>
#include <string>
#include <string_view>

#include "render/render_request.h"

namespace nadavex::render {

// Limits of the command line's values.
inline constexpr double kLowestNoteHz = 1.0;
inline constexpr double kHighestNoteHz = 5000.0;
inline constexpr int32_t kLongestNoteCs = 32767;           // the program's durations are 16-bit
inline constexpr double kShortestTamburaSeconds = 0.01;    // one centisecond, the script's unit
inline constexpr double kLongestTamburaSeconds = 86400.0;  // one day, well inside a WAV file
inline constexpr double kLowestTamburaSaHz = 60.0;         // the living drone's Sa, cents included
inline constexpr double kHighestTamburaSaHz = 400.0;
inline constexpr double kMostTamburaCents = 50.0;
// A phrase's note is one render of the play buffer, lead-in left out.
inline constexpr int32_t kLongestPhraseNoteCs = 450;
inline constexpr int32_t kLowestBpm = 30;
inline constexpr int32_t kHighestBpm = 120;

enum class CommandAction {
  kRender,
  kShowHelp,
  kShowVersion,
  kBadArguments,
  kListRagas,
  kListExercises,
};

struct ParsedCommand {
  CommandAction action = CommandAction::kBadArguments;
  RenderRequest request;  // meaningful for kRender
  std::string error;      // one line, for kBadArguments
};

// Reads the arguments that follow the program's name. Options may come in
// any order, as "--name value" or "--name=value", each at most once. Numbers
// are written plainly: an optional sign, digits and a decimal point (no
// exponent, hex, inf or nan). --help and --version win over everything else.
ParsedCommand ParseRenderArguments(std::span<const std::string_view> args);

// The --help text.
std::string UsageText();

}  // namespace nadavex::render
