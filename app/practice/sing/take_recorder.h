#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "write_whole_file.h"

namespace nadavex::sing {

// The voice and the drone of a session as they happened, for "Save take...".
// Each is kept in a ring of fixed size allocated up front, so a long session
// keeps its last minutes without the memory growing. Both writers may run
// on their own threads.
class TakeRecorder {
 public:
  TakeRecorder(unsigned voiceRate, unsigned droneRate, double seconds);

  void Clear();
  void AddVoice(const std::int16_t* samples, std::size_t count);
  void AddDrone(const std::int16_t* samples, std::size_t count);
  bool Empty() const;

  // Voice and drone mixed at the voice's rate, the drone's samples held
  // across the rate step; as long as the voice kept (the voice alone where
  // no drone was kept).
  std::vector<std::int16_t> Mix() const;
  unsigned Rate() const { return voiceRate_; }

  // Writes the mix as a WAV file, whole or not at all, by `rules`; false
  // (`error` filled) when it is refused or cannot be written.
  bool Save(const std::string& path, const files::UserFileRules& rules, std::string* error) const;

 private:
  struct Ring {
    std::vector<std::int16_t> samples;
    std::size_t next = 0;
    std::size_t total = 0;  // ever written
    void Add(const std::int16_t* in, std::size_t count);
    std::vector<std::int16_t> InOrder() const;
  };

  unsigned voiceRate_;
  unsigned droneRate_;
  mutable std::mutex mutex_;
  Ring voice_;
  Ring drone_;
  std::size_t voiceAtDroneStart_ = 0;  // voice samples when the drone began
  bool droneStarted_ = false;
};

}  // namespace nadavex::sing
