#pragma once

#include <string>

namespace nadavex {

// A drone recording of silence held in memory, for notes whose sruthi has no
// recording when sil.wav is missing as well. The loader reads it by name like
// any other drone file: the name is a path to an anonymous in-memory file
// that lives as long as this object.
class SilentDrone {
 public:
  SilentDrone() = default;
  SilentDrone(const SilentDrone&) = delete;
  SilentDrone& operator=(const SilentDrone&) = delete;
  ~SilentDrone();

  // The file's name, made at the first call; empty when it cannot be made.
  std::string Path();

 private:
  int fd_ = -1;
};

}  // namespace nadavex
