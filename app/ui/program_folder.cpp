/*
 * Finds the running program's folder through Linux's /proc/self/exe and makes a given folder the
 * current one.
 */
#include "program_folder.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

namespace nadavex {

std::string programFolder() {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath("/proc/self/exe", nullptr), &::free);
  if (!resolved) return {};
  std::string path(resolved.get());
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // /opt/app/prog gives /opt/app, and /prog gives / rather than an empty text.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool enterFolder(const std::string& folder) {
  return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

}  // namespace nadavex
