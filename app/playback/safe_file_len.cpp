#include "safe_file_len.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace nadavex {

int32_t SafeFileLen(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return -1;
  // Opening for reading makes "access refused" count as missing, as it would
  // for the loader; O_NONBLOCK keeps a FIFO of that name from blocking.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  int32_t length = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      info.st_size <= std::numeric_limits<int32_t>::max()) {
    length = static_cast<int32_t>(info.st_size);
  }
  ::close(fd);
  return length;
}

}  // namespace nadavex
