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
#include "generate_sounds.h"

namespace nadavex::sounds {
namespace {

namespace fs = std::filesystem;

std::vector<char> bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FreshFolder {
 public:
  FreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "nadavex-sounds-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~FreshFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

bool runGenerator(const fs::path& folder) {
  const std::string command =
      std::string("'") + NADAVEX_TEST_GENERATOR + "' '" + folder.string() + "'";
  return std::system(command.c_str()) == 0;
}

TEST(Generator, WritesTheSameBytesEveryTime) {
  FreshFolder first, second;
  ASSERT_FALSE(first.path().empty());
  ASSERT_FALSE(second.path().empty());
  ASSERT_TRUE(runGenerator(first.path()));
  ASSERT_TRUE(runGenerator(second.path()));
  std::vector<std::string> names = {kVeenaTableFile, kFluteTableFile, kSilenceFile};
  for (const auto& drone : kDroneFiles) names.push_back(drone.name);
  for (const std::string& name : names) {
    const std::vector<char> a = bytesOf(first.path() / name);
    ASSERT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, bytesOf(second.path() / name)) << name;
    EXPECT_EQ(a, bytesOf(testing::binPath(name))) << name << " in the program's folder";
  }
}

TEST(Generator, FailsCleanlyOnAFolderItCannotWrite) {
  FreshFolder folder;
  ASSERT_FALSE(folder.path().empty());
  EXPECT_FALSE(runGenerator(folder.path() / "missing" / "folder"));
}

}  // namespace
}  // namespace nadavex::sounds
