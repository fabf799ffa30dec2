#include "playback/posix/safe_file_len.h"

#include <limits>

#include "playback/posix/regular_file.h"

namespace nadavex {

int32_t SafeFileLen(const std::string& name) {
  // Opening for reading makes "access refused" count as missing, as it would
  // for the loader; the opener keeps a FIFO of that name from blocking.
  const RegularFile file = OpenRegularFile(name);
  if (!file.error.empty() || file.size > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(file.size);
}

}  // namespace nadavex
