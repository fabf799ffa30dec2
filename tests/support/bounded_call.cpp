/*
 * Runs a callable in a forked child and brings its text back through a pipe. The parent polls the
 * read end against a deadline, then kills the child if time ran out, reaps it and turns its end
 * into text. A time-out outranks a signal, a signal outranks a non-zero exit, and the gathered
 * text is given when none of these applies.
 */
#include "bounded_call.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace nadavex::testing {
namespace {

// A pipe can take less than asked, so each round goes on from `done`; a failure other than EINTR
// ends the writing.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string RunBounded(const std::function<std::string()>& call, std::chrono::milliseconds limit) {
  int channel[2];
  if (::pipe(channel) != 0) return "<pipe failed>";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return "<fork failed>";
  }
  if (child == 0) {
    ::close(channel[0]);
    WriteAll(channel[1], call());
    ::_exit(0);
  }
  ::close(channel[1]);

  // Read until the child closes its end (it has returned or died) or the
  // time is up.
  std::string text;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so under 1 ms left counts as time up. It also keeps poll's timeout
    // above zero: a negative one would wait for ever.
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd ready{channel[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(channel[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(channel[0]);
  // The kill must come before waitpid, which would otherwise block on a child that is still stuck.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return "<timed out>";
  if (WIFSIGNALED(status)) return "<signal " + std::to_string(WTERMSIG(status)) + ">";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return "<exit " + std::to_string(WEXITSTATUS(status)) + ">";
  }
  return text;
}

}  // namespace nadavex::testing
