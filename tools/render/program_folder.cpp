/*
 * Follows the /proc/self/exe link to the running executable and cuts its name at the last slash
 * for the folder.
 */
#include "program_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace nadavex::render {

std::string ProgramPath(std::string* error) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath("/proc/self/exe", nullptr), ::free);
  if (!resolved) {
    if (error) *error = std::string("cannot find the program's folder: ") + std::strerror(errno);
    return {};
  }
  return resolved.get();
}

std::string ProgramFolder(std::string* error) {
  const std::string path = ProgramPath(error);
  if (path.empty()) return {};
  const auto slash = path.rfind('/');
  // An executable directly under the root needs its own case: cutting at 0 would give the empty
  // text that means failure.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace nadavex::render
