#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nadavex::testing {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }
  // Path() / name as text.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` bytes of `fill` into Path() / name and returns its path.
  std::string WriteFile(const std::string& name, std::size_t bytes, char fill = 'x') const;
  // Writes exactly these bytes into Path() / name and returns its path.
  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};

// Makes a folder the current directory for the object's lifetime.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& folder);
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  ~CurrentDirectory();

 private:
  std::filesystem::path previous_;
};

// The names in a folder, sorted, including hidden ones, separated by spaces.
std::string ListFolder(const std::filesystem::path& folder);

}  // namespace nadavex::testing
