#pragma once

#include <cstdint>
#include <string>

namespace nadavex {

// Checks the shared library open as `fd`, `size` bytes long, before the
// dynamic loader maps it: an ELF shared object of this machine's class and
// byte order whose program headers and loadable segments all lie inside the
// file. A truncated copy would otherwise be mapped past its end and kill the
// program with SIGBUS on first use. Returns why it cannot be loaded, or an
// empty text when it can.
std::string ElfLoadProblem(int fd, int64_t size);

}  // namespace nadavex
