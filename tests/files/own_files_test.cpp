// The program's own files are never written, whatever name reaches them:
// the folder by another name, a symbolic link, a hard link elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "file_checks.h"
#include "temp_folder.h"

namespace nadavex::files {
namespace {

using nadavex::testing::ListFolder;
using nadavex::testing::TempFolder;
using testing::ReadText;

// Maps file names to contents, so two snapshots compare equal whatever order the folder is listed
// in, and an added, removed or changed file shows up. It does not go into subfolders.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadText(entry.path().string());
  }
  return files;
}

TEST(OwnFiles, AreRefusedWhateverNameReachesThem) {
  TempFolder program;
  TempFolder elsewhere;
  std::ofstream(program.File("sr3e.wav")) << "drone";
  std::ofstream(program.File("vnm16a.tbn")) << "tables";
  std::ofstream(elsewhere.File("history.sqlite3")) << "rounds";
  // A hard link is a second name for the same file, with no target to follow, so resolving the
  // path leaves it in `elsewhere`; the refusal has to come from recognising the file itself.
  std::filesystem::create_hard_link(program.File("sr3e.wav"), elsewhere.File("hard.wav"));
  std::filesystem::create_symlink(program.File("vnm16a.tbn"), elsewhere.File("link.wav"));
  std::filesystem::create_directory_symlink(program.Path(), elsewhere.File("folder"));
  UserFileRules rules = testing::WindowRules();
  rules.own.folder = program.Path().string();
  // This file lies outside the program's folder, so it is protected by being listed here.
  rules.own.readFiles = {elsewhere.File("history.sqlite3")};

  const std::string inFolder = "it is in the program's own folder " + program.Path().string();
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {program.File("sr3e.wav"), inFolder},
      {program.File("new.wav"), inFolder},
      {elsewhere.File("folder/new.wav"), inFolder},
      {elsewhere.File("link.wav"), inFolder},
      {elsewhere.File("hard.wav"),
       "it is " + program.File("sr3e.wav") + ", one of the program's own files"},
      {elsewhere.File("history.sqlite3"),
       "it is " + elsewhere.File("history.sqlite3") + ", which the program reads"},
  };
  // Taken before the attempts. new.wav does not exist yet, so comparing the whole map also shows
  // that a refused write created nothing.
  const auto programFiles = Contents(program.Path());
  for (const Case& k : cases) {
    EXPECT_EQ(testing::Outcome(k.path, "take", rules),
              "refusing to write " + k.path + ": " + k.reason);
  }
  EXPECT_EQ(Contents(program.Path()), programFiles);
  EXPECT_EQ(ReadText(elsewhere.File("history.sqlite3")), "rounds");
  // Checked before take.wav is written below, as that adds a name to the folder.
  EXPECT_EQ(ListFolder(elsewhere.Path()), "folder hard.wav history.sqlite3 link.wav");

  // Anything else in the user's folder is written.
  EXPECT_EQ(testing::Outcome(elsewhere.File("take.wav"), "take", rules), "written");
}

}  // namespace
}  // namespace nadavex::files
