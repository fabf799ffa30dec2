// The one line for a start in which no window system would start, told
// from what Qt said while it tried.
#include "ui/platform_start.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace nadavex {
namespace {

// Ends the expected line only in the cases where a display could not be reached. Where a plugin is
// missing or unknown, or Qt gave no cause, the line ends without it.
const char kStart[] = "; start it from a desktop session or under xvfb-run";

// The environment and Qt's messages are plain data, so each failure is played out without starting
// Qt or touching the real environment.
struct FailureCase {
  const char* name;
  std::map<std::string, std::string> env;
  // Order matters: in the Wayland case the messages for the first platform tried come before those
  // for the second, and the expected line names the causes in that order.
  std::vector<std::string> said;  // what Qt said, the fatal message last
  std::string line;
};

class PlatformFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PlatformFailure, GivesOneLineThatNamesTheCause) {
  const auto& env = GetParam().env;
  const std::string line =
      PlatformFailureMessage(GetParam().said, [&env](const char* name) -> const char* {
        // Answers as getenv does, with null for a variable that is not set. The pointer leads into
        // the case's own map, which outlives the call.
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      });
  EXPECT_EQ(line, GetParam().line);
  // Qt's fatal text holds a blank line and advice to reinstall. These two checks fail if any case
  // lets that text through, whatever its expected line says.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find("Reinstalling"), std::string::npos);
}

// Closes the messages of every case. It names no cause, so when it stands alone, as in
// NothingSaid, the result is the general line.
const std::string kFatal =
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.";

// WaylandThenX leaves DISPLAY unset, so Qt's second complaint ends without a display name and the
// line says so instead of quoting an empty one. The next two cases get the same message from Qt
// apart from the plugin's name: "wayland" leads to a package to install, "bogus" to the setting
// that chose it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformFailure,
    ::testing::Values(
        FailureCase{"XServerAbsent",
                    {{"DISPLAY", ":117"}},
                    {"could not connect to display :117",
                     "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                     "found.",
                     kFatal},
                    std::string("nadavex: cannot connect to the display \":117\"") + kStart},
        FailureCase{"WaylandThenX",
                    {{"WAYLAND_DISPLAY", "wayland-7"}},
                    {"Failed to create wl_display (No such file or directory)",
                     "Could not load the Qt platform plugin \"wayland\" in \"\" even though it "
                     "was found.",
                     "could not connect to display ",
                     "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                     "found.",
                     kFatal},
                    std::string("nadavex: cannot connect to the Wayland display \"wayland-7\"; "
                                "cannot connect to the display (DISPLAY is not set)") +
                        kStart},
        FailureCase{"WaylandPluginMissing",
                    {{"WAYLAND_DISPLAY", "wayland-0"}},
                    {"Could not find the Qt platform plugin \"wayland\" in \"\"", kFatal},
                    "nadavex: Qt's Wayland support is not installed (package qt6-wayland)"},
        FailureCase{"UnknownPlatform",
                    {{"QT_QPA_PLATFORM", "bogus"}},
                    {"Could not find the Qt platform plugin \"bogus\" in \"\"", kFatal},
                    "nadavex: there is no window system \"bogus\" (see QT_QPA_PLATFORM or "
                    "-platform)"},
        FailureCase{"NothingSaid", {}, {kFatal}, "nadavex: no window system would start"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
