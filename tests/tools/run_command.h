#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nadavex::testing {

class TempFolder;

struct CommandResult {
  int exitCode = -1;      // the exit status, or -1 when ended by a signal
  int signal = 0;         // the signal that ended it, if any
  bool timedOut = false;  // still running at the time limit, and killed
  std::string out;        // standard output
  std::string err;        // standard error
};

struct CommandOptions {
  std::string workingDir;  // empty: the test's own
  // RLIMIT_FSIZE in bytes, 0 for none; SIGXFSZ keeps its default action,
  // so the program must see to it itself.
  uint64_t fileSizeLimit = 0;
  bool noCoreFile = false;            // RLIMIT_CORE 0, for tests that end it with SIGQUIT
  std::vector<std::string> unsetEnv;  // variables taken out of its environment
};

// A program started with argv (argv[0] looked up in PATH when it has no
// slash), no shell in between, standard input from /dev/null. Its output
// goes to files, so neither stream can fill a pipe and stall it.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const CommandOptions& options = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  void Signal(int signal);
  CommandResult Wait();
  // Kills it with SIGKILL if it is still running after `limit`.
  CommandResult Wait(std::chrono::milliseconds limit);

 private:
  std::unique_ptr<TempFolder> capture_;
  pid_t pid_ = -1;
};

// Starts the program and waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options = {});

// True when a program of that name is in PATH.
bool HaveProgram(const std::string& name);

// A text's lines, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

}  // namespace nadavex::testing
