/*
 * Builds the set of paths an installation should hold and supplies the means to compare it with a
 * real one: a walk over the installed tree and a reader of PNG sizes. Both the expected and the
 * found paths are plain strings relative to the prefix, so the two sets compare directly. A
 * separate check gives the reason a build can make no package, looking at the maintainer first and
 * at the repository address second, and returns an empty string when neither objects.
 */
#include "expected_layout.h"

#include <fstream>
#include <vector>

#include "data_files.h"
#include "ui/module_entry_points.h"

namespace nadavex::testing {

std::set<std::string> ExpectedExecutables() {
  return {std::string(kProgramFolder) + "/nadavex",
          std::string(kProgramFolder) + "/nadavex-render"};
}

bool MaintainerHasAddress(const BuildFacts& facts) {
  // A name must stand before the bracket: " <a@b>" has it at position 0 and is refused, "Name
  // <a@b>" has it at 4.
  const auto open = facts.maintainer.find(" <");
  const auto at = facts.maintainer.find('@');
  return open != std::string::npos && open > 0 && at > open && facts.maintainer.ends_with(">");
}

std::string WhyNoPackage(const BuildFacts& facts) {
  if (!MaintainerHasAddress(facts)) {
    return "no package without a maintainer's address: configure "
           "NADAVEX_PACKAGE_MAINTAINER=\"Name <address>\"";
  }
  if (facts.repositoryUrl == facts.placeholderUrl) {
    return "no package of the placeholder address " + facts.placeholderUrl +
           ": configure NADAVEX_REPOSITORY_URL";
  }
  return {};
}

std::set<std::string> ExpectedInstallFiles(const BuildFacts& facts) {
  const std::string app = kProgramFolder;
  std::set<std::string> files = ExpectedExecutables();
  files.insert(app + "/libgamasynth.so");
  files.insert(app + "/" + kHistoryModuleFile);
  files.insert(app + "/" + kSingAlongModuleFile);
  files.insert(app + "/" + kVarisaiModuleFile);
  for (const char* f : data_files::kAll) files.insert(app + "/" + f);
  files.insert("bin/nadavex-render");
  files.insert("bin/nadavex");
  files.insert("share/applications/" + facts.appId + ".desktop");
  files.insert("share/metainfo/" + facts.appId + ".metainfo.xml");
  files.insert("share/icons/hicolor/scalable/apps/" + facts.appId + ".svg");
  for (int size : kIconSizes) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    files.insert("share/icons/hicolor/" + dim + "/apps/" + facts.appId + ".png");
  }
  files.insert("share/nadavex/screenshots/main-window.png");
  files.insert("share/man/man1/nadavex.1.gz");
  files.insert("share/man/man1/nadavex-render.1.gz");
  files.insert("share/doc/nadavex/copyright");
  files.insert("share/doc/nadavex/changelog.gz");
  files.insert("share/lintian/overrides/nadavex");
  return files;
}

std::set<std::string> FilesUnder(const std::filesystem::path& root) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // The link test comes first because is_directory follows links: a link to a folder would
    // otherwise be left out of the set.
    if (entry.is_symlink() || !entry.is_directory()) {
      files.insert(entry.path().lexically_relative(root).string());
    }
  }
  return files;
}

std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> h(24);
  // The 24 bytes are the signature (8), the length and type of the first chunk (8), then width and
  // height (4 each). A missing or shorter file fails this read and gives {0, 0}.
  if (!file.read(reinterpret_cast<char*>(h.data()), 24)) return {0, 0};
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(signature, signature + 8, h.begin())) return {0, 0};
  // PNG numbers are big-endian: the bytes 00 00 02 6F give 2 * 256 + 111 = 623.
  auto be32 = [&](int at) {
    return static_cast<int>((h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]);
  };
  return {be32(16), be32(20)};
}

}  // namespace nadavex::testing
