// The Debian package from CPack: its control fields, its dependencies, its
// files, the renderer run from the unpacked package, and lintian.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "expected_layout.h"
#include "run_command.h"
#include "temp_folder.h"

namespace nadavex::testing {
namespace {

namespace fs = std::filesystem;

// Builds the Debian package once with CPack, unpacks it into a temporary folder, and lets the
// tests examine the control fields, the file list, a run of the renderer and lintian's findings.
// The suite's setup leaves its results in static members, and the setup before each test decides
// from them whether to skip, fail or go on. Text from the command-line tools passes through small
// helpers that trim it or split a dependency list. The last test stands outside the fixture and
// checks that packaging stops when its settings are unfit.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// "a (>= 1), b, c | d" as its package names and their constraints.
std::map<std::string, std::string> DependsByName(const std::string& field) {
  // Traced on the example above: "a" maps to "(>= 1)", "b" to an empty string and "c" to "| d".
  // Only the first of several alternatives becomes a key, so a test that looks for "d" would not
  // find it.
  std::map<std::string, std::string> names;
  std::stringstream all(field);
  for (std::string item; std::getline(all, item, ',');) {
    const auto start = item.find_first_not_of(' ');
    // A blank item, such as one after a trailing comma, is passed over and adds no empty name.
    if (start == std::string::npos) continue;
    item = item.substr(start);
    const auto space = item.find(' ');
    // Without a space the position is npos, and substr then takes the whole item as the name.
    names[item.substr(0, space)] = space == std::string::npos ? "" : item.substr(space + 1);
  }
  return names;
}

class DebianPackage : public ::testing::Test {
 protected:
  // Runs once for the whole suite, since building a package for every test would be slow. It makes
  // no assertions itself but leaves what it found for SetUp to judge.
  static void SetUpTestSuite() {
    work_ = std::make_unique<TempFolder>();
    // With a reason not to package, CPack is not run at all, and SetUp gives the same reason as it
    // skips.
    if (!WhyNoPackage(facts_).empty()) return;
    const CommandResult r =
        RunCommand({NADAVEX_TEST_CPACK, "-G", "DEB", "--config",
                    facts_.buildDir + "/CPackConfig.cmake", "-B", work_->File("out")});
    log_ = r.out + r.err;
    for (const auto& entry : fs::directory_iterator(work_->Path() / "out")) {
      if (entry.path().extension() == ".deb") deb_ = entry.path().string();
    }
    // unpacked_ stays false here, so a CPack run that left a package but reported failure still
    // fails each test in SetUp.
    if (r.exitCode != 0 || deb_.empty()) return;
    // dpkg-deb -x only extracts the files, so nothing is installed and root rights are not needed.
    unpacked_ = RunCommand({"dpkg-deb", "-x", deb_, work_->File("root")}).exitCode == 0;
  }
  // A static member would otherwise keep its folder until the program ends.
  static void TearDownTestSuite() { work_.reset(); }

  void SetUp() override {
    // Skipping in SetUp keeps the test's body from running, and so does a failed assertion here.
    // The bodies can therefore count on a package that exists and is unpacked.
    if (const std::string why = WhyNoPackage(facts_); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(deb_.empty()) << log_;
    ASSERT_TRUE(unpacked_);
  }

  static std::string Field(const std::string& name) {
    // dpkg-deb ends the value with a newline, which has to go before comparing. A field the
    // package lacks comes back empty.
    return Trimmed(RunCommand({"dpkg-deb", "-f", deb_, name}).out);
  }

  static inline BuildFacts facts_;
  static inline std::unique_ptr<TempFolder> work_;
  static inline std::string log_;
  static inline std::string deb_;
  static inline bool unpacked_ = false;
};

TEST_F(DebianPackage, ControlFieldsNameItAndItsPlaceInTheArchive) {
  EXPECT_EQ(Field("Package"), "nadavex");
  EXPECT_EQ(Field("Version"), facts_.version);
  EXPECT_EQ(Field("Section"), "sound");
  EXPECT_EQ(Field("Priority"), "optional");
  EXPECT_EQ(Field("Maintainer"), facts_.maintainer);
  EXPECT_EQ(Field("Homepage"), facts_.repositoryUrl);
  // dpkg is asked for the machine's architecture, so the test holds on more than one kind of
  // machine.
  EXPECT_EQ(Field("Architecture"), Trimmed(RunCommand({"dpkg", "--print-architecture"}).out));
  // The field holds a synopsis and may go on with longer text, so a phrase is looked for instead
  // of the whole value.
  EXPECT_NE(Field("Description").find("ear trainer for Carnatic music"), std::string::npos);
  // Debian's file name is package, version and architecture joined by underscores.
  EXPECT_EQ(fs::path(deb_).filename().string(),
            "nadavex_" + facts_.version + "_" + Field("Architecture") + ".deb");
}

TEST_F(DebianPackage, DependsAreComputedFromTheBinariesPlusWhatIsLoadedAtRunTime) {
  const std::map<std::string, std::string> depends = DependsByName(Field("Depends"));
  // Found by dpkg-shlibdeps in the ELF files, each with its lowest version.
  const std::vector<std::string> linked = {"libc6",          "libstdc++6", "libgcc-s1",
                                           "libqt6widgets6", "libqt6gui6", "libqt6core6"};
  for (const std::string& name : linked) {
    // Must be fatal, because at() throws for a name that is not there.
    ASSERT_TRUE(depends.count(name)) << name << " missing from " << Field("Depends");
    EXPECT_TRUE(depends.at(name).starts_with("(>= ")) << name << " " << depends.at(name);
  }
  // Named by hand: Qt's platform plugins, the windows' font, and the
  // libraries the program opens at their first use.
  EXPECT_TRUE(depends.count("qt6-qpa-plugins"));
  EXPECT_TRUE(depends.count("fonts-liberation2"));
  // No ELF file names these as needed, so dpkg-shlibdeps cannot find them and their lowest
  // versions must be given by hand too.
  for (const char* opened : {"libasound2", "libsqlite3-0", "libsamplerate0"}) {
    ASSERT_TRUE(depends.count(opened)) << opened << " missing from " << Field("Depends");
    EXPECT_TRUE(depends.at(opened).starts_with("(>= ")) << opened << " " << depends.at(opened);
  }
}

TEST_F(DebianPackage, HoldsTheInstallLayoutUnderUsrOwnedByRoot) {
  std::set<std::string> expected;
  for (const std::string& f : ExpectedInstallFiles(facts_)) expected.insert("usr/" + f);
  // Comparing whole sets catches a file too many as well as one missing.
  EXPECT_EQ(FilesUnder(work_->Path() / "root"), expected);

  // dpkg-deb -c: "perms owner size date time ./path [-> target]"
  const CommandResult list = RunCommand({"dpkg-deb", "-c", deb_});
  ASSERT_EQ(list.exitCode, 0);
  int links = 0;
  for (const std::string& line : Lines(list.out)) {
    std::istringstream in(line);
    // Only a link's line has the last two words. For other entries the reads fail and arrow and
    // target stay empty.
    std::string perms, owner, size, date, time, path, arrow, target;
    in >> perms >> owner >> size >> date >> time >> path >> arrow >> target;
    EXPECT_EQ(owner, "root/root") << line;
    EXPECT_TRUE(path.starts_with("./usr/")) << line;
    if (perms[0] == 'l') {
      ++links;
      // A relative target still resolves when the tree is unpacked somewhere other than the root,
      // as it is here. An absolute one would lead into the running system.
      EXPECT_EQ(target, "../lib/nadavex/" + fs::path(path).filename().string()) << line;
    }
  }
  // Without this count, a package that had lost its links would pass, as the check on targets
  // would not run.
  EXPECT_EQ(links, 2);
}

TEST_F(DebianPackage, TheUnpackedRendererWritesATamburaTrack) {
  TempFolder out;
  const std::string wav = out.File("drone.wav");
  // The program is started from the unpacked tree, so it has to find what it needs there without
  // being installed.
  const fs::path renderer = work_->Path() / "root/usr/bin/nadavex-render";
  const CommandResult r =
      RunCommand({renderer.string(), "--tambura", "--sruthi", "D", "--seconds", "3", "-o", wav});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(HaveProgram("soxi")) << "soxi (sox) is not installed: scripts/install-deps";
  struct Query {
    const char* flag;
    const char* value;
  };
  // The rate written out, as the user's player reads it.
  for (const Query& q : {Query{"-c", "1"}, Query{"-r", "11025"}, Query{"-b", "16"},
                         Query{"-s", "33075"}, Query{"-e", "Signed Integer PCM"}}) {
    EXPECT_EQ(RunCommand({"soxi", q.flag, wav}).out, std::string(q.value) + "\n") << q.flag;
  }
}

TEST_F(DebianPackage, LintianFindsNoErrorsOrWarnings) {
  ASSERT_TRUE(HaveProgram("lintian")) << "lintian is not installed: scripts/install-deps";
  // A limit of 0 makes lintian print every finding instead of cutting off repeats of the same tag.
  const CommandResult r = RunCommand({"lintian", "--tag-display-limit", "0", deb_});
  for (const std::string& line : Lines(r.out)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
  // If lintian could not run there might be no lines to check, so its exit status is tested as
  // well.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

// The binaries are built as Debian hardens its own (read-only relocations
// bound at start, the checked buffer functions), and the one misspelling,
// which is the result text's own, is overridden with its reason.
TEST_F(DebianPackage, LintianFindsTheBinariesHardenedAndNoSpellingToMend) {
  ASSERT_TRUE(HaveProgram("lintian")) << "lintian is not installed: scripts/install-deps";
  // Findings of this kind rank below warnings, and lintian leaves them out unless asked, so the
  // previous test would not see them.
  const CommandResult r =
      RunCommand({"lintian", "--tag-display-limit", "0", "--display-info", "--pedantic", deb_});
  for (const std::string& line : Lines(r.out)) {
    // Parts of tag names, so "hardening-" covers the whole family of tags that contain it.
    for (const char* tag : {"hardening-", "spelling-error-in-binary", "relro"}) {
      EXPECT_EQ(line.find(tag), std::string::npos) << line;
    }
  }
}

// A recommended package is installed by default but may be left out, so the program must not
// depend on it to be installed.
TEST_F(DebianPackage, RecommendsTheWaylandPlatformPlugin) {
  EXPECT_TRUE(DependsByName(Field("Recommends")).count("qt6-wayland")) << Field("Recommends");
}

// Refusing needs no package of its own, so it runs whatever the build's
// maintainer and address are.
TEST(DebianPackageRefusal, AMissingMaintainerOrThePlaceholderAddressIsRefusedInOneClearLine) {
  // Plain facts without the fixture, whose SetUp would skip this test in just the builds where the
  // settings are unfit.
  const BuildFacts facts;
  struct Case {
    std::vector<std::string> settings;
    std::string message;
  };
  const std::string maintainer =
      "nadavex package: set NADAVEX_PACKAGE_MAINTAINER to \"Name <address>\"";
  // The newline at the end is part of what is searched for, so nothing may follow the address
  // message on its line.
  const std::string address =
      "nadavex package: set NADAVEX_REPOSITORY_URL to the project's address\n";
  // The address is checked with a maintainer in place, whatever the build's.
  const std::string someone = "CPACK_DEBIAN_PACKAGE_MAINTAINER=T <t@example.invalid>";
  // An address is refused when it is the placeholder, empty, without a scheme or ending in a
  // slash. The maintainer cases give no address, as their message must appear whatever it is.
  const Case cases[] = {
      {{"CPACK_DEBIAN_PACKAGE_MAINTAINER=Nadavex developers"}, maintainer},
      {{"CPACK_DEBIAN_PACKAGE_MAINTAINER="}, maintainer},
      {{someone, "CPACK_NADAVEX_REPOSITORY_URL=" + facts.placeholderUrl}, address},
      {{someone, "CPACK_NADAVEX_REPOSITORY_URL="}, address},
      {{someone, "CPACK_NADAVEX_REPOSITORY_URL=example.net/nadavex"}, address},
      {{someone, "CPACK_NADAVEX_REPOSITORY_URL=https://example.net/nadavex/"}, address},
  };
  for (const Case& k : cases) {
    // A new folder for each case, so a package left by one cannot be taken for another's.
    TempFolder work;
    std::vector<std::string> command = {NADAVEX_TEST_CPACK, "-G", "DEB", "--config",
                                        facts.buildDir + "/CPackConfig.cmake"};
    // -D on CPack's command line overrides the value in the config file, so one build serves for
    // all the cases.
    for (const std::string& setting : k.settings) command.insert(command.end(), {"-D", setting});
    command.insert(command.end(), {"-B", work.File("out")});
    const CommandResult r = RunCommand(command);
    // The last setting is the one under test, since a valid maintainer, where given, comes first.
    const std::string setting = k.settings.back();
    EXPECT_NE(r.exitCode, 0) << setting;
    // Both streams are searched, so it does not matter which of them carries the message.
    EXPECT_NE((r.out + r.err).find(k.message), std::string::npos) << setting << "\n"
                                                                  << r.out << r.err;
    bool anyDeb = false;
    // A refused run may not have made the folder, and iterating over a missing one would throw.
    if (fs::exists(work.Path() / "out")) {
      for (const auto& entry : fs::directory_iterator(work.Path() / "out")) {
        anyDeb = anyDeb || entry.path().extension() == ".deb";
      }
    }
    // A failing exit status is not enough: no package may be left behind for someone to pick up.
    EXPECT_FALSE(anyDeb) << setting;
  }
}

}  // namespace
}  // namespace nadavex::testing
