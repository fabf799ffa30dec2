// `cmake --install` into a fresh prefix: the layout, the links, the desktop
// files and the installed tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "expected_layout.h"
#include "run_command.h"
#include "temp_folder.h"

namespace nadavex::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search or comparison in the calling test.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One installation serves the whole suite, so tests must not change anything under the prefix; the
// one test that writes output does so in a folder of its own.
class InstallLayout : public ::testing::Test {
 protected:
  // Runs the install once before the first test and only stores the result. The exit code is
  // checked in SetUp, where a failure stops each test with the command's output.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempFolder>();
    install_ = RunCommand(
        {NADAVEX_TEST_CMAKE, "--install", facts_.buildDir, "--prefix", prefix_->Path().string()});
  }
  static void TearDownTestSuite() { prefix_.reset(); }

  // A failed install ends the test here, before its body could report dozens of missing files that
  // all have this one cause.
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out << install_.err; }

  // The argument must not begin with a slash: joining an absolute path replaces the prefix, and
  // the test would then look at the machine's own files.
  static fs::path P(const std::string& relative) { return prefix_->Path() / relative; }

  static inline BuildFacts facts_;
  static inline std::unique_ptr<TempFolder> prefix_;
  static inline CommandResult install_;
};

TEST_F(InstallLayout, HoldsExactlyTheProgramsFolderLinksAndDesktopFiles) {
  // Comparing whole sets fails on a file too many as well as on a missing one, so a newly
  // installed file must also be added to the expected layout.
  EXPECT_EQ(FilesUnder(prefix_->Path()), ExpectedInstallFiles(facts_));
}

TEST_F(InstallLayout, BinLinksAreRelativeAndLeadIntoTheProgramsFolder) {
  for (const std::string& tool : ExpectedExecutables()) {
    const std::string name = fs::path(tool).filename().string();
    const fs::path link = P("bin/" + name);
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    // This compares the text stored in the link. An absolute target would still resolve in this
    // prefix, but would break once the tree is moved or packed for another place.
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/nadavex/" + name));
    // Resolves both sides fully, which also needs the target to exist: a dangling link makes
    // canonical throw and fails the test.
    EXPECT_EQ(fs::canonical(link), fs::canonical(P(tool)));
  }
}

TEST_F(InstallLayout, OnlyTheProgramsAreExecutable) {
  const std::set<std::string> programs = ExpectedExecutables();
  for (const std::string& file : ExpectedInstallFiles(facts_)) {
    // stat follows links, so "bin/nadavex" would report the program's 0755 while its own name is
    // not in the set of programs and would call for 0644.
    if (file.starts_with("bin/")) continue;
    struct stat st {};
    ASSERT_EQ(::stat(P(file).c_str(), &st), 0) << file;
    // The mask keeps the nine permission bits and drops the file type, which st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, programs.count(file) ? 0755u : 0644u) << file;
  }
}

TEST_F(InstallLayout, TheInstalledRendererMatchesTheBuiltOneFromAnyFolder) {
  TempFolder work;
  CommandOptions elsewhere;
  // The installed tool is started in another folder and given a bare output name, so it must find
  // its library and data without help from the current folder, and must write where it was
  // started.
  elsewhere.workingDir = work.Path().string();
  const std::vector<std::string> args = {"--sruthi", "F",  "--instrument", "flute",
                                         "--note",   "pa", "--drone",      "high"};
  std::vector<std::string> installed = {P("bin/nadavex-render").string()};
  installed.insert(installed.end(), args.begin(), args.end());
  installed.insert(installed.end(), {"-o", "installed.wav"});
  std::vector<std::string> built = {facts_.buildDir + "/bin/nadavex-render"};
  built.insert(built.end(), args.begin(), args.end());
  // The built tool runs in the test's own working folder, hence the full path for its output.
  built.insert(built.end(), {"-o", work.File("built.wav")});
  CommandResult r = RunCommand(installed, elsewhere);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunCommand(built);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string a = ReadText(work.File("installed.wav"));
  // 44 bytes is the size of a plain WAV header, so the file must hold sound. Without this check
  // two empty or missing files would compare equal below.
  EXPECT_GT(a.size(), 44u);
  EXPECT_EQ(a, ReadText(work.File("built.wav")));
}

TEST_F(InstallLayout, DesktopEntryValidatesAndStartsTheProgramWithOurIcon) {
  const fs::path entry = P("share/applications/" + facts_.appId + ".desktop");
  const std::string text = ReadText(entry);
  // The newlines on both sides pin the whole line: "TryExec=nadavex" or "Exec=nadavex %U" would
  // not match.
  EXPECT_NE(text.find("\nExec=nadavex\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=" + facts_.appId + "\n"), std::string::npos) << text;
  // A missing validator fails the test instead of skipping it, so the check cannot drop out
  // unnoticed.
  ASSERT_TRUE(HaveProgram("desktop-file-validate"))
      << "desktop-file-utils is not installed: scripts/install-deps";
  const CommandResult r = RunCommand({"desktop-file-validate", entry.string()});
  EXPECT_EQ(r.exitCode, 0);
  // Warnings can leave the exit code at 0, so the validator must also print nothing at all.
  EXPECT_EQ(r.out + r.err, "");
}

TEST_F(InstallLayout, AppStreamMetadataValidatesPedanticallyAndNamesWhereTheProjectLives) {
  const fs::path metainfo = P("share/metainfo/" + facts_.appId + ".metainfo.xml");
  const std::string text = ReadText(metainfo);
  // The release text stops after the version's closing quote, which leaves room for further
  // attributes in the tag. The last entry is wrapped in std::string because a braced list in a
  // range-for needs one common type.
  for (const std::string& expected :
       {"<launchable type=\"desktop-id\">" + facts_.appId + ".desktop</launchable>",
        "<release version=\"" + facts_.version + "\"",
        "<url type=\"homepage\">" + facts_.repositoryUrl + "</url>",
        "<url type=\"bugtracker\">" + facts_.repositoryUrl + "/issues</url>",
        "<image type=\"source\">" + facts_.repositoryUrl + "/screenshots/main-window.png</image>",
        std::string("<content_rating type=\"oars-1.1\"/>")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // The licence is the owner's to choose; the metadata claims none.
  EXPECT_EQ(text.find("project_license"), std::string::npos);
  ASSERT_TRUE(HaveProgram("appstreamcli")) << "appstream is not installed: scripts/install-deps";
  // With --no-net the validator does not fetch the addresses named in the metadata, so the result
  // does not depend on a connection.
  const CommandResult r =
      RunCommand({"appstreamcli", "validate", "--pedantic", "--no-net", metainfo.string()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // The one pedantic remark allowed is the capital in the reverse-DNS id,
  // which the desktop file's name must match.
  for (const std::string& line : Lines(r.out)) {
    // Only lines with a severity mark are judged; the tool's other output, such as explanations
    // and the summary, passes by.
    if (line.starts_with("P: ") || line.starts_with("I: ") || line.starts_with("W: ") ||
        line.starts_with("E: ")) {
      EXPECT_NE(line.find("cid-contains-uppercase-letter"), std::string::npos) << line;
    }
  }
}

TEST_F(InstallLayout, TheScreenshotIsTheMainWindowAsItOpens) {
  const auto [width, height] = PngSize(P("share/nadavex/screenshots/main-window.png").string());
  // The main window's client area is 9345 x 6690 twips (623 x 446 pixels)
  // under its menu bar.
  EXPECT_EQ(width, 623);
  EXPECT_GT(height, 446);
  // Together with the check above this leaves the menu bar between 1 and 39 pixels, while the
  // width must match exactly.
  EXPECT_LT(height, 446 + 40);
}

TEST_F(InstallLayout, CopyrightIsMachineReadable) {
  const std::string text = ReadText(P("share/doc/nadavex/copyright"));
  // The format line must be the very first one, so this asks for the start of the text and not
  // just for its presence.
  EXPECT_TRUE(text.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  for (const std::string& expected :
       {std::string("\nUpstream-Name: Nadavex\n"), "\nSource: " + facts_.repositoryUrl + "\n",
        std::string("\nFiles: *\n"), std::string("\nLicense: Nadavex-terms\n")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST_F(InstallLayout, EveryIconHasItsSize) {
  for (int size : kIconSizes) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    // A missing or damaged icon gives {0, 0} and fails here just as a wrongly sized one does.
    EXPECT_EQ(PngSize(P("share/icons/hicolor/" + dim + "/apps/" + facts_.appId + ".png")),
              std::make_pair(size, size))
        << dim;
  }
  const std::string svg = ReadText(P("share/icons/hicolor/scalable/apps/" + facts_.appId + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(InstallLayout, ManualPagesFormatWithoutWarnings) {
  ASSERT_TRUE(HaveProgram("man")) << "man-db is not installed: scripts/install-deps";
  for (const char* page : {"nadavex", "nadavex-render"}) {
    const fs::path file = P(std::string("share/man/man1/") + page + ".1.gz");
    // With -l, man formats the given file instead of searching for an installed page, so a page
    // already on the machine cannot stand in for this one.
    const CommandResult r = RunCommand({"man", "--warnings", "-l", file.string()});
    EXPECT_EQ(r.exitCode, 0) << page;
    // Formatting warnings go to the error stream and need not change the exit code, so the stream
    // itself must be empty.
    EXPECT_EQ(r.err, "") << page;
    EXPECT_NE(r.out.find("NAME"), std::string::npos) << page;
  }
}

TEST_F(InstallLayout, TheProgramAnswersHelpAndVersionWithoutADisplay) {
  CommandOptions noDisplay;
  // The Qt platform variable goes too: a test environment that sets it to "offscreen" would hide a
  // program that needs a display just to print its help.
  noDisplay.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  CommandResult r = RunCommand({P("bin/nadavex").string(), "--help"}, noDisplay);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out, "");
  r = RunCommand({P("bin/nadavex").string(), "--version"}, noDisplay);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(facts_.version), std::string::npos) << r.out;
}

}  // namespace
}  // namespace nadavex::testing
