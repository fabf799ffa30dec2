/*
 * Starts programs with fork and exec and reports how they ended and what they wrote. The child
 * points its streams at files in a capture folder, and the parent reads them back only after
 * reaping it. Reaping sets pid_ to -1, after which Signal and the destructor do nothing and a
 * further Wait returns a default result.
 */
#include "run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "temp_folder.h"

namespace nadavex::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const CommandOptions& options)
    : capture_(std::make_unique<TempFolder>()) {
  const std::string outPath = capture_->File("out");
  const std::string errPath = capture_->File("err");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child gets 0 and goes on below. A failed fork leaves -1, which the other methods treat as
  // nothing to wait for.
  pid_ = ::fork();
  if (pid_ != 0) return;
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int in = ::open("/dev/null", O_RDONLY);
  // _exit skips the test program's exit handlers and its copied, unflushed buffers.
  if (out < 0 || err < 0 || in < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  for (const std::string& name : options.unsetEnv) ::unsetenv(name.c_str());
  // Comes before exec, so a relative program path with a slash is looked up from workingDir.
  if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) ::_exit(127);
  ::signal(SIGXFSZ, SIG_DFL);
  if (options.fileSizeLimit > 0) {
    const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.noCoreFile) {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Leaves no running child or zombie, and ends it before capture_ is removed.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

void ChildProcess::Signal(int signal) {
  // The guard matters: kill with pid -1 would signal every process it may.
  if (pid_ > 0) ::kill(pid_, signal);
}

CommandResult ChildProcess::Wait() {
  return Wait(std::chrono::milliseconds::max());
}

CommandResult ChildProcess::Wait(std::chrono::milliseconds limit) {
  CommandResult result;
  int status = 0;
  if (pid_ <= 0) return result;
  pid_t waited = 0;
  // The largest duration means no limit; adding it to the clock would overflow.
  if (limit == std::chrono::milliseconds::max()) {
    waited = ::waitpid(pid_, &status, 0);
  } else {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while ((waited = ::waitpid(pid_, &status, WNOHANG)) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        result.timedOut = true;
        ::kill(pid_, SIGKILL);
        waited = ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Once reaped, the number may be given to another process.
  pid_ = -1;
  if (waited < 0) return result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadAll(capture_->File("out"));
  result.err = ReadAll(capture_->File("err"));
  return result;
}

CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options) {
  return ChildProcess(argv, options).Wait();
}

bool HaveProgram(const std::string& name) {
  // The name goes in as $0, so the shell does not parse it as code.
  return RunCommand({"sh", "-c", "command -v \"$0\" >/dev/null", name}).exitCode == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace nadavex::testing
