#include "render/signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace nadavex::render {
namespace {

// Every catchable signal whose default action ends the process, SIGXFSZ
// aside (ignored instead); the real-time ones follow.
constexpr int kFatalSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,
    SIGXCPU, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR,  SIGSYS,
};

// A signal handler can reach only process-wide state; this pointer is the
// one piece the renderer keeps there.
std::atomic<const char*> pendingPath{nullptr};

void RemoveAndRaise(int signal) {
  if (const char* path = pendingPath.exchange(nullptr)) ::unlink(path);
  // The handler was reset on entry; the signal, held until it returns, then
  // ends the process as it would have.
  ::raise(signal);
}

template <typename Visit>
void ForEachFatalSignal(Visit visit) {
  for (int signal : kFatalSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

}  // namespace

void RemoveOnFatalSignal(const char* path) {
  pendingPath.store(path);
  ForEachFatalSignal([](int signal) {
    // A signal ignored from the start (nohup, trap '' in the shell) stays
    // ignored: it would not have ended the render.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  });
}

void ClearFatalSignalCleanup() {
  pendingPath.store(nullptr);
}

void IgnoreFileSizeSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

FatalSignalsHeld::FatalSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  ForEachFatalSignal([&held](int signal) { sigaddset(&held, signal); });
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

FatalSignalsHeld::~FatalSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalCleanupWatch::Creating() {
  held_.emplace();
}

void SignalCleanupWatch::Created(const char* path) {
  if (path != nullptr) RemoveOnFatalSignal(path);
  held_.reset();
}

void SignalCleanupWatch::Gone() {
  ClearFatalSignalCleanup();
}

}  // namespace nadavex::render
