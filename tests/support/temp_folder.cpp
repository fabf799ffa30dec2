/*
 * Gives a test its own folder, files and current directory, each tied to an object's lifetime.
 * Constructors and writers throw on failure, while destructors put their errors into an ignored
 * error_code, since they must not throw. A CurrentDirectory declared after its TempFolder is
 * destroyed first, so the process leaves the folder before it is removed.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace nadavex::testing {
namespace {

std::string WriteBytes(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out && size > 0) out.write(data, static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nadavex-test-XXXXXX").string();
  // mkdtemp overwrites the six X in place, so the pattern has to be writable and afterwards holds
  // the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::WriteFile(const std::string& name, std::size_t bytes, char fill) const {
  const std::string data(bytes, fill);
  return WriteBytes(File(name), data.data(), data.size());
}

std::string TempFolder::WriteFile(const std::string& name,
                                  const std::vector<std::uint8_t>& bytes) const {
  return WriteBytes(File(name), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  // The old folder was saved in the initialiser list, before this change.
  std::filesystem::current_path(folder);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives names in no set order, so sorting makes the text comparable.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace nadavex::testing
