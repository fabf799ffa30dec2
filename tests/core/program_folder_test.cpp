/*
 * Checks finding a program's real path and folder through symbolic links, and making a folder the
 * current one. The tests build files and links in a temporary folder and pass the link by path.
 * Results are compared with canonical paths, because the temporary folder may itself be reached
 * through a link. A failed lookup gives an empty string and puts the reason in the error text.
 */
#include "core/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A program reached through a chain of links is found in the folder of the
// file the chain ends at, so its data files are found beside it.
TEST(ProgramFolder, FollowsEveryLinkToTheRealProgram) {
  TempFolder folder;
  fs::create_directories(folder.Path() / "install" / "bin");
  fs::create_directories(folder.Path() / "links");
  folder.WriteFile("install/bin/nadavex", 10);
  fs::create_directory_symlink(folder.Path() / "install", folder.Path() / "opt");
  // Relative targets are resolved from the folder that holds the link, so the chain goes from
  // first to second to ../opt/bin/nadavex and, as opt is itself a link, ends in install/bin.
  fs::create_symlink("../opt/bin/nadavex", folder.Path() / "links" / "second");
  fs::create_symlink("second", folder.Path() / "links" / "first");

  std::string error;
  EXPECT_EQ(ProgramFolder(&error, folder.File("links/first").c_str()),
            fs::canonical(folder.Path() / "install" / "bin").string());
  EXPECT_EQ(error, "");
}

TEST(ProgramFolder, ThePathIsTheFileTheLinksLeadTo) {
  TempFolder folder;
  folder.WriteFile("real", 10);
  fs::create_symlink("real", folder.Path() / "link");
  std::string error;
  EXPECT_EQ(ProgramPath(&error, folder.File("link").c_str()),
            fs::canonical(folder.Path() / "real").string());
  EXPECT_EQ(ProgramPath(&error, folder.File("missing").c_str()), "");
  EXPECT_NE(error, "");
}

TEST(ProgramFolder, ProgramInTheRootFolderIsInSlash) {
  TempFolder folder;
  // /etc stands directly under the root, so cutting off its last part must leave a slash and not
  // an empty string, which would mean failure.
  fs::create_directory_symlink("/etc", folder.Path() / "top");
  EXPECT_EQ(ProgramFolder(nullptr, folder.File("top").c_str()), "/");
}

TEST(ProgramFolder, MissingLinkGivesNoFolderAndSaysWhy) {
  TempFolder folder;
  const std::string link = folder.File("exe");
  std::string error;
  EXPECT_EQ(ProgramFolder(&error, link.c_str()), "");
  EXPECT_EQ(error, "cannot find the program's folder: " + link +
                       ": No such file or directory (is /proc mounted?)");
  EXPECT_EQ(ProgramFolder(nullptr, link.c_str()), "") << "the error is optional";
}

TEST(EnterFolder, MakesTheFolderCurrentOrSaysWhyNot) {
  TempFolder folder;
  // The current folder belongs to the whole process, so it is noted before EnterFolder changes it.
  // Declared after `folder`, this object is destroyed first.
  testing::CurrentDirectory restore(fs::current_path());
  std::string error;
  ASSERT_TRUE(EnterFolder(folder.Path().string(), &error)) << error;
  EXPECT_EQ(fs::current_path(), fs::canonical(folder.Path()));

  const std::string missing = folder.File("missing");
  EXPECT_FALSE(EnterFolder(missing, &error));
  EXPECT_EQ(error, "cannot enter the program's folder " + missing + ": No such file or directory");
  EXPECT_EQ(fs::current_path(), fs::canonical(folder.Path())) << "a failed entry stays put";
}

}  // namespace
}  // namespace nadavex
