#pragma once

#include <cstdint>
#include <string>

namespace nadavex {

// The length in bytes of the named file (relative to the current directory,
// or a path), or -1 when it cannot be obtained: no such file, an invalid
// name, access refused, not a regular file, or too long for 32 bits. Callers
// take 0 or less to mean the file is missing.
int32_t SafeFileLen(const std::string& name);

}  // namespace nadavex
