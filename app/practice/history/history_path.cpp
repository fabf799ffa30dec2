/*
 * Works out where the history file belongs from environment variables and creates private folders
 * for it.
 */
#include "practice/history/history_path.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace nadavex {

std::string ReadEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Taking the reader as a parameter lets a caller supply other values than the process environment.
std::string HistoryFilePath(const EnvironmentReader& environment) {
  std::filesystem::path data = environment("XDG_DATA_HOME");
  if (data.empty() || !data.is_absolute()) {
    const std::filesystem::path home = environment("HOME");
    if (home.empty() || !home.is_absolute()) return {};
    data = home / ".local" / "share";
  }
  return (data / "nadavex" / "history.sqlite3").string();
}

bool MakePrivateFolders(const std::string& folder) {
  std::filesystem::path built;
  for (const auto& part : std::filesystem::path(folder)) {
    // For /a/b this tries /, /a and /a/b in turn; folders already there give EEXIST and keep their
    // permissions.
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also arises when a plain file has the name, so the result is checked to be a folder.
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace nadavex
