#pragma once

#include <cstdint>
#include <string>

namespace nadavex::testing {

// Files that stand where one of the program's own files should be. Each
// returns the path it made.

// A FIFO with no writer: opening it for reading blocks unless non-blocking.
std::string MakeFifo(const std::string& path);
// A symbolic link to /dev/zero, which reads without end.
std::string LinkToDevZero(const std::string& path);
// The first `bytes` bytes of `source`.
std::string TruncatedCopy(const std::string& source, const std::string& path, int64_t bytes);
// `bytes` long, holding `prefix` and then zeros, without taking the space.
std::string SparseFile(const std::string& path, int64_t bytes, const std::string& prefix = {});

}  // namespace nadavex::testing
