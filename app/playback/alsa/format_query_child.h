#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/wave_records.h"

namespace nadavex::alsa {

// What a device said about one format, as QueryPcmFormat says it.
struct FormatAnswer {
  PcmFormat format;
  uint32_t code = 0;
  std::string refusal;
  bool operator==(const FormatAnswer&) const = default;
};

// The bytes a child writes for its answers, and the answers read back from
// them: nothing when the bytes are not exactly the answers about `asked`, in
// that order (a child that died part way, say).
std::string EncodeAnswers(const std::vector<FormatAnswer>& answers);
std::optional<std::vector<FormatAnswer>> DecodeAnswers(const std::string& bytes,
                                                       const std::vector<PcmFormat>& asked);

// A device asked about some formats by a child process. The first open of a
// device loads its configuration's plug-ins (a sound server's client library
// with a dozen codecs behind it) and reaches the server; in a child, none of
// that is loaded into the program or holds the dynamic loader's lock while
// the program's windows are built. The child asks exactly what the program
// would ask, with the program's environment, and ends.
class FormatQueryChild {
 public:
  FormatQueryChild() = default;
  FormatQueryChild(FormatQueryChild&& other) noexcept;
  FormatQueryChild& operator=(FormatQueryChild&& other) noexcept;
  FormatQueryChild(const FormatQueryChild&) = delete;
  FormatQueryChild& operator=(const FormatQueryChild&) = delete;
  // Waits for a child whose answers were not taken.
  ~FormatQueryChild();

  // Starts a child that asks `deviceName` about each of `formats`. Call it
  // while the program has a single thread: a child forked from a process
  // with other threads must not use libasound. Without a child (the fork
  // failed), Take says so.
  static FormatQueryChild Start(const std::string& deviceName, std::vector<PcmFormat> formats);

  // The answers, waiting for the child to end. Nothing when there is no
  // child or it ended without giving all of them: the caller asks the
  // device itself then. Once only.
  std::optional<std::vector<FormatAnswer>> Take();

 private:
  void Reap();

  pid_t pid_ = -1;
  int fd_ = -1;
  std::vector<PcmFormat> formats_;
};

}  // namespace nadavex::alsa
