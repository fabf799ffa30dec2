// The real program's start on a terminal: its options, and every start
// that cannot open a window (no display, a display that answers not, no
// window system plugin, no /proc) ends with one line and a status, never
// an abort. Under Xvfb, its window names itself as its desktop entry does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_runner.h"
#include "support/alsa_test_config.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::OnPath;
using testing::Quoted;
using testing::RunCommand;

const std::string kProgram = std::string(NADAVEX_BIN_DIR) + "/nadavex";
const std::string kIdentityScript = NADAVEX_IDENTITY_SCRIPT;
const std::string kAnswerBoxScript = NADAVEX_ANSWER_BOX_SCRIPT;
const std::string kDesktopFile = NADAVEX_DESKTOP_FILE;
const std::string kLeakSuppressions = NADAVEX_LSAN_SUPPRESSIONS;

// The environment of a terminal with no display at all.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";

// A single line ending in a line break.
bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

// What the program said, without the notes a sanitizer build adds to it.
std::string WithoutSanitizerNotes(const std::string& text) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(start, 2, "==") != 0) kept += text.substr(start, end - start);
    start = end;
  }
  return kept;
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built";
  }
  CommandResult Start(const std::string& environment, const std::string& arguments = "") {
    // Grouped, so that a redirection among the arguments leaves standard
    // error to the test.
    return RunCommand("{ " + environment + " " + Quoted(kProgram) + " " + arguments + "; }");
  }
};

TEST_F(ProgramStart, HelpAndVersionNeedNoDisplay) {
  const CommandResult help = Start(kNoDisplay, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: nadavex", 0), 0u) << help.out;
  const CommandResult version = Start(kNoDisplay, "--version");
  EXPECT_EQ(version.status, 0);
  // GNU style: the name, a blank, the version, nothing else.
  ASSERT_EQ(version.out.rfind("nadavex ", 0), 0u) << version.out;
  const std::string number = version.out.substr(8);
  EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << version.out;
  EXPECT_EQ(number.find_first_not_of("0123456789."), number.size() - 1) << version.out;
  EXPECT_EQ(number.back(), '\n');
}

TEST_F(ProgramStart, HelpAndVersionThatCannotBeWrittenEndWithOne) {
  for (const char* option : {"--help", "--version"}) {
    const CommandResult result = Start(kNoDisplay, std::string(option) + " >/dev/full");
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_TRUE(OneLine(result.out)) << result.out;
  }
}

TEST_F(ProgramStart, UnknownOptionOrStrayArgumentEndsWithTwoBeforeAnyWindow) {
  // With a display set: the window must not open.
  for (const char* arguments : {"--bogus", "stray", "-platform offscreen --bogus"}) {
    const CommandResult result = Start("env QT_QPA_PLATFORM=offscreen", arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_TRUE(OneLine(result.out)) << result.out;
    EXPECT_EQ(result.out.rfind("nadavex: ", 0), 0u) << result.out;
  }
}

TEST_F(ProgramStart, NoDisplayGivesOneLineAndStatusOne) {
  const CommandResult result = Start(kNoDisplay);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(OneLine(result.out)) << result.out;
}

// A display number that no X server on this machine holds.
std::string FreeDisplay() {
  for (int n = 200; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
      return ":" + number;
  }
  return {};
}

TEST_F(ProgramStart, DisplayThatNamesNoServerGivesOneLineAndStatusOne) {
  const std::string display = FreeDisplay();
  ASSERT_FALSE(display.empty());
  const CommandResult result = Start(kNoDisplay + "DISPLAY=" + display);
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_TRUE(OneLine(result.out)) << result.out;
  EXPECT_EQ(result.out.rfind("nadavex: cannot connect to the display \"" + display + "\"", 0), 0u)
      << result.out;
}

TEST_F(ProgramStart, NoWindowSystemPluginThatStartsGivesOneLineAndStatusOne) {
  testing::TempFolder runtime;  // a Wayland runtime folder with no compositor in it
  const std::string cases[] = {
      "QT_QPA_PLATFORM=no-such-platform",
      "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nadavex-none XDG_RUNTIME_DIR=" +
          Quoted(runtime.Path().string()),
  };
  for (const std::string& environment : cases) {
    const CommandResult result = Start(kNoDisplay + environment);
    EXPECT_EQ(result.status, 1) << environment << "\n" << result.out;
    EXPECT_TRUE(OneLine(result.out)) << result.out;
    EXPECT_EQ(result.out.rfind("nadavex: ", 0), 0u) << result.out;
  }
}

TEST_F(ProgramStart, WithoutProcItRefusesToStartInsteadOfUsingTheCurrentFolder) {
  if (!OnPath("unshare")) GTEST_SKIP() << "unshare is not installed";
  const std::string hideProc = "unshare -m sh -c 'mount -t tmpfs none /proc && exec \"$0\"' ";
  if (RunCommand(hideProc + "true").status != 0)
    GTEST_SKIP() << "cannot make a mount namespace here";
  // Started from a folder that holds a library of that name.
  testing::TempFolder planted;
  std::ofstream(planted.Path() / "libgamasynth.so") << "not a library";
  // A sanitizer's leak check cannot run without /proc either.
  const CommandResult result =
      RunCommand("cd " + Quoted(planted.Path().string()) +
                 " && env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 " + hideProc +
                 Quoted(kProgram));
  const std::string said = WithoutSanitizerNotes(result.out);
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_TRUE(OneLine(said)) << result.out;
  EXPECT_EQ(said.rfind("nadavex: cannot find the program's folder", 0), 0u) << result.out;
}

// The box keeps its fixed sentence; the terminal learns which device and
// libasound's reason, and the program ends once the box is answered.
TEST_F(ProgramStart, AnUnknownSoundDeviceIsNamedWithAlsasReasonAndEndsWithOne) {
  for (const char* tool : {"xvfb-run", "xdotool"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const CommandResult result =
      RunCommand("env NADAVEX_ALSA_DEVICE=nadavex_no_such_pcm LSAN_OPTIONS=suppressions=" +
                 Quoted(kLeakSuppressions) + " xvfb-run -a -s '-screen 0 1280x1024x24' " +
                 Quoted(kAnswerBoxScript) + " " + Quoted(kProgram));
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.out.find("nadavex: sound device \"nadavex_no_such_pcm\" cannot be opened: "
                            "Unknown PCM nadavex_no_such_pcm (No such file or directory)\n"),
            std::string::npos)
      << result.out;
}

std::string DesktopEntry(const std::string& key) {
  std::ifstream in(kDesktopFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

TEST_F(ProgramStart, UnderXvfbTheWindowsClassMatchesTheDesktopEntryAndItsIconIsTheProgramsOwn) {
  for (const char* tool : {"xvfb-run", "xdotool", "xprop"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  if (!fs::exists(kDesktopFile)) GTEST_SKIP() << "the desktop entry is not configured";
  testing::TempFolder folder;
  const std::string config =
      testing::WriteInstantFileConfig(folder.Path().string(), (folder.Path() / "out.raw").string());
  const CommandResult shown =
      RunCommand("env -u NADAVEX_ALSA_DEVICE ALSA_CONFIG_PATH=" + Quoted(config) +
                 " LSAN_OPTIONS=suppressions=" + Quoted(kLeakSuppressions) +
                 " xvfb-run -a -s '-screen 0 1280x1024x24' " + Quoted(kIdentityScript) + " " +
                 Quoted(kProgram));
  ASSERT_EQ(shown.status, 0) << shown.out;

  // WM_CLASS(STRING) = "instance", "class"
  const std::string lead = "WM_CLASS(STRING) = \"";
  const std::size_t at = shown.out.find(lead);
  ASSERT_NE(at, std::string::npos) << shown.out;
  const std::string classLine =
      shown.out.substr(at + lead.size(), shown.out.find('\n', at) - at - lead.size());
  EXPECT_EQ(classLine, "nadavex\", \"Nadavex\"");
  EXPECT_EQ(DesktopEntry("StartupWMClass"), "Nadavex");

  // The program's icon at several sizes, not the 32 x 32 step arrow alone.
  int largest = 0;
  for (std::size_t icon = shown.out.find("Icon ("); icon != std::string::npos;
       icon = shown.out.find("Icon (", icon + 1)) {
    largest = std::max(largest, std::atoi(shown.out.c_str() + icon + 6));
  }
  EXPECT_GE(largest, 64) << shown.out;
}

}  // namespace
}  // namespace nadavex
