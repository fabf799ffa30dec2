#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace nadavex::testing {

// What the build configured, for the packaging tests.
struct BuildFacts {
  std::string buildDir = NADAVEX_TEST_BUILD_DIR;
  std::string appId = NADAVEX_TEST_APP_ID;
  std::string maintainer = NADAVEX_TEST_MAINTAINER;
  std::string repositoryUrl = NADAVEX_TEST_REPOSITORY_URL;
  std::string placeholderUrl = NADAVEX_TEST_PLACEHOLDER_REPOSITORY_URL;
  std::string version = NADAVEX_TEST_VERSION;
};

inline constexpr const char* kProgramFolder = "lib/nadavex";
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// True when the maintainer names an address, which a package needs.
bool MaintainerHasAddress(const BuildFacts& facts);

// Why the build can make no package (no maintainer's address, the
// placeholder repository address), or empty when it can.
std::string WhyNoPackage(const BuildFacts& facts);

// Every file and link an installation holds, relative to its prefix.
std::set<std::string> ExpectedInstallFiles(const BuildFacts& facts);

// The executables among them, in the program's folder.
std::set<std::string> ExpectedExecutables();

// Files and links under `root`, relative to it (folders left out).
std::set<std::string> FilesUnder(const std::filesystem::path& root);

// Width and height from a PNG file's header, or {0, 0}.
std::pair<int, int> PngSize(const std::string& path);

}  // namespace nadavex::testing
