#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "files/write_whole_file.h"
#include "music/outcome.h"

namespace nadavex::sing {

// The voice and the drone of a session as they happened, for "Save take...".
// Each is kept in a ring of fixed size allocated up front, so a long session
// keeps its last minutes without the memory growing. The voice is the
// session's clock: each time the drone starts it is placed at the voice's
// present moment, and the time it was off stays silent in the take. Both
// writers may run on their own threads.
class TakeRecorder {
 public:
  TakeRecorder(unsigned voiceRate, unsigned droneRate, double seconds);

  void Clear();
  void AddVoice(const std::int16_t* samples, std::size_t count);
  // The drone starts (or starts again): what it adds next sounds from the
  // voice's present moment on.
  void BeginDrone();
  void AddDrone(const std::int16_t* samples, std::size_t count);
  bool Empty() const;

  // Voice and drone mixed at the voice's rate, the drone brought to it by
  // band-limited resampling; as long as the voice kept.
  std::vector<std::int16_t> Mix() const;
  unsigned Rate() const { return voiceRate_; }

  // Writes the mix as a WAV file, whole or not at all, by `rules`; refused,
  // with the reason, when the rules refuse the path or it cannot be written.
  music::Outcome<void> Save(const std::string& path, const files::UserFileRules& rules) const;

 private:
  struct Ring {
    std::vector<std::int16_t> samples;
    std::size_t next = 0;
    std::size_t total = 0;  // ever written
    void Add(const std::int16_t* in, std::size_t count);
    void AddSilence(std::size_t count);
    std::vector<std::int16_t> InOrder() const;
  };

  void beginDroneLocked();

  unsigned voiceRate_;
  unsigned droneRate_;
  mutable std::mutex mutex_;
  Ring voice_;
  Ring drone_;  // in the session's time at the drone's rate
  bool droneBegun_ = false;
};

}  // namespace nadavex::sing
