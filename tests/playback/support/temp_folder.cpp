/*
 * Gives tests a fresh folder that is deleted with its object, and a change of working directory
 * that is undone with its object. Both destructors pass an error_code, so a failed cleanup does
 * not throw out of them.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace nadavex::testing {

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "nadavex-playback-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a null
  // character.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::WriteFile(const std::string& name, std::size_t bytes, char fill) const {
  std::string path = File(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string data(bytes, fill);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return path;
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace nadavex::testing
