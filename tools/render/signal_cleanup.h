#pragma once

#include <signal.h>

#include <optional>

#include "files/whole_file_writer.h"

namespace nadavex::render {

// Removes an unfinished output file when a signal whose default action ends
// the process arrives before the file is complete (Ctrl-C, kill, a closed
// pipe, a timer, a fault, ...), so a stopped render leaves nothing behind.
// One file at a time; `path` must stay valid until ClearFatalSignalCleanup.
// The signal is then delivered as usual, ending the process with its
// ordinary status; a signal the renderer was started ignoring stays ignored.
void RemoveOnFatalSignal(const char* path);
void ClearFatalSignalCleanup();

// Ignores SIGXFSZ, so that a write past the file-size limit fails with
// EFBIG and is reported, and the unfinished file removed, like any other
// failed write.
void IgnoreFileSizeSignal();

// Holds those signals back while it lives, so that one arriving between
// creating a file and registering it is delivered only once it is
// registered.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld();
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;
  ~FatalSignalsHeld();

 private:
  sigset_t previous_;
};

// The writer's temporary file registered for removal on a fatal signal, with
// the signals held while it is created.
class SignalCleanupWatch : public files::TemporaryFileWatch {
 public:
  void Creating() override;
  void Created(const char* path) override;
  void Gone() override;

 private:
  std::optional<FatalSignalsHeld> held_;
};

}  // namespace nadavex::render
