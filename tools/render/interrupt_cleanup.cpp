#include "interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace nadavex::render {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach only process-wide state; this pointer is the
// one piece the renderer keeps there.
std::atomic<const char*> pendingPath{nullptr};

void RemoveAndRaise(int signal) {
  if (const char* path = pendingPath.exchange(nullptr)) ::unlink(path);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void RemoveOnInterrupt(const char* path) {
  pendingPath.store(path);
  for (int signal : kSignals) {
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

void ClearInterruptCleanup() {
  pendingPath.store(nullptr);
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kSignals) sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

InterruptsHeld::~InterruptsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace nadavex::render
