/*
 * Finds the running executable through a link, cuts the folder from the resolved path and can make
 * a folder the working directory. Failure is an empty string or false, with the reason stored
 * unless error is null.
 */
#include "core/program_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace nadavex {

std::string ProgramPath(std::string* error, const char* selfLink) {
  // Given a null buffer, realpath allocates the result with malloc, so it must be released with
  // free.
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(selfLink, nullptr), &::free);
  if (!resolved) {
    if (error != nullptr) {
      *error = std::string("cannot find the program's folder: ") + selfLink + ": " +
               std::strerror(errno) + " (is /proc mounted?)";
    }
    return {};
  }
  return resolved.get();
}

std::string ProgramFolder(std::string* error, const char* selfLink) {
  const std::string path = ProgramPath(error, selfLink);
  if (path.empty()) return {};
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) {
    if (error != nullptr) *error = "cannot find the program's folder: " + path + " has none";
    return {};
  }
  // For "/nadavex" substr would give an empty string, which means failure here.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool EnterFolder(const std::string& folder, std::string* error) {
  if (::chdir(folder.c_str()) == 0) return true;
  if (error != nullptr) {
    *error = "cannot enter the program's folder " + folder + ": " + std::strerror(errno);
  }
  return false;
}

}  // namespace nadavex
