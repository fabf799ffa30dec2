#pragma once

// Runs the real program (or a script around it) from a test and collects
// what it writes.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nadavex::testing {

inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

struct CommandResult {
  int status = -1;  // the exit status, or -1 when it did not exit by itself
  std::string out;  // standard output and standard error together
};

// Runs a shell command, collecting what it writes; its exit status.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[512];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, got);
  const int wait = ::pclose(pipe);
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return result;
}

}  // namespace nadavex::testing
