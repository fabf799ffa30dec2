#pragma once

#include <signal.h>

namespace nadavex::render {

// Removes an unfinished output file when the renderer is interrupted
// (SIGINT, SIGTERM, SIGHUP) before it is complete, so a long render
// stopped with Ctrl-C leaves nothing behind. One file at a time; `path` must
// stay valid until ClearInterruptCleanup. The signal is then delivered as
// usual, ending the process with its ordinary status.
void RemoveOnInterrupt(const char* path);
void ClearInterruptCleanup();

// Holds those signals back while it lives, so that one arriving between
// creating a file and registering it is delivered only once it is
// registered.
class InterruptsHeld {
 public:
  InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  ~InterruptsHeld();

 private:
  sigset_t previous_;
};

}  // namespace nadavex::render
