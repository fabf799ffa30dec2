#pragma once

#include <string>

namespace nadavex::render {

// The renderer's inputs are checked before the library touches them, so a
// FIFO, a device or a damaged file in the program's folder is reported
// instead of hanging or crashing the renderer. Each returns empty when the
// file may be used, else the reason.

// Opened without blocking (a FIFO would wait for a writer) and accepted
// only when it is a regular file.
std::string CheckRegularFile(const std::string& path);

// A regular file that holds the whole of a shared object of this machine's
// kind: every part its headers point at lies inside the file. Mapping a
// truncated one would end the process with SIGBUS on first use.
std::string CheckSharedObject(const std::string& path);

// Both checks for a render's three inputs: the first fault, as a message
// that names the file, or empty.
std::string CheckInputs(const std::string& library, const std::string& table,
                        const std::string& drone);

}  // namespace nadavex::render
