// Two runs of the generator write byte-identical files, and they are the
// files the build put into the program's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_paths.h"
#include "sounds/generate_sounds.h"
#include "temp_folder.h"

namespace nadavex::sounds {
namespace {

namespace fs = std::filesystem;
using nadavex::testing::TempFolder;

// A file that cannot be opened gives an empty vector, so two absent files would compare equal; the
// test therefore rules out emptiness first.
std::vector<char> BytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool RunGenerator(const fs::path& folder) {
  // The quotes keep a folder name with spaces together as one argument in the shell.
  const std::string command =
      std::string("'") + NADAVEX_TEST_GENERATOR + "' '" + folder.string() + "'";
  return std::system(command.c_str()) == 0;
}

// Each run is a process of its own, so nothing kept in memory can make the second agree with the
// first. The third comparison ties both runs to the files the build made.
TEST(Generator, WritesTheSameBytesEveryTime) {
  TempFolder first, second;
  ASSERT_FALSE(first.Path().empty());
  ASSERT_FALSE(second.Path().empty());
  ASSERT_TRUE(RunGenerator(first.Path()));
  ASSERT_TRUE(RunGenerator(second.Path()));
  std::vector<std::string> names = {kVeenaTableFile, kFluteTableFile, kSilenceFile};
  for (const auto& drone : kDroneFiles) names.push_back(drone.name);
  for (const std::string& name : names) {
    const std::vector<char> a = BytesOf(first.Path() / name);
    ASSERT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, BytesOf(second.Path() / name)) << name;
    EXPECT_EQ(a, BytesOf(testing::BinPath(name))) << name << " in the program's folder";
  }
}

TEST(Generator, FailsCleanlyOnAFolderItCannotWrite) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  // The parent folder does not exist either; the generator must report this by a nonzero exit
  // status.
  EXPECT_FALSE(RunGenerator(folder.Path() / "missing" / "folder"));
}

}  // namespace
}  // namespace nadavex::sounds
