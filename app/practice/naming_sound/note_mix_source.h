#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "practice/sing/drone_source.h"

namespace nadavex::naming {

// The drone with a round's notes mixed over it, as the library mixes a note
// over its drone (the note at weight 10 against the drone's). Notes handed
// over start at the next block the stream asks for; new notes replace any
// still sounding.
class NoteMixSource : public sing::DroneSource {
 public:
  NoteMixSource(std::unique_ptr<sing::DroneSource> drone, int32_t droneWeight);

  // Called from the window's thread while the stream plays.
  void Play(std::vector<int16_t> notes);
  void Silence() { Play({}); }
  // Whether notes handed over are still sounding.
  bool Sounding() const;
  // When the stream first took samples of the notes handed over last.
  std::chrono::steady_clock::time_point NotesStarted() const;

  // Called from the stream's thread.
  void Render(std::int16_t* out, std::size_t count) override;

 private:
  std::unique_ptr<sing::DroneSource> drone_;
  int32_t weight_;
  mutable std::mutex mutex_;
  std::vector<int16_t> notes_;
  std::size_t next_ = 0;
  bool started_ = true;
  std::chrono::steady_clock::time_point startedAt_{};
};

}  // namespace nadavex::naming
