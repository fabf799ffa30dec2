#pragma once

namespace nadavex::render {

// Removes an unfinished output file when the renderer is interrupted
// (SIGINT, SIGTERM, SIGHUP) before it is complete, so a long render
// stopped with Ctrl-C leaves nothing behind. One file at a time; `path` must
// stay valid until ClearInterruptCleanup. The signal is then delivered as
// usual, ending the process with its ordinary status.
void RemoveOnInterrupt(const char* path);
void ClearInterruptCleanup();

}  // namespace nadavex::render
