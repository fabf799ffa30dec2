#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "drone_source.h"
#include "stream_output.h"

namespace nadavex::sing {

class TakeRecorder;

// Plays a drone source without end through a stream output on a thread of
// its own, at a volume it sets itself: it fades in at the start, glides to
// each new volume and fades out before it closes the output.
class DroneStreamer {
 public:
  explicit DroneStreamer(StreamOutput& output, TakeRecorder* take = nullptr);
  DroneStreamer(const DroneStreamer&) = delete;
  DroneStreamer& operator=(const DroneStreamer&) = delete;
  ~DroneStreamer();

  // Opens the output and starts playing at `volume` (0 to 1): "" or the
  // output's error line. A drone already playing is stopped first.
  std::string Start(std::unique_ptr<DroneSource> source, double volume);
  void SetVolume(double volume);
  // Fades out, waits for the thread and closes the output; after the drone
  // ended by itself, waits for the thread and closes the output.
  void Stop();
  bool Playing() const { return thread_.joinable() && !ended_; }
  // Why the drone ended by itself (its device went), a sentence, until
  // Stop; otherwise "".
  std::string LostMessage() const;

  static constexpr std::size_t kBlock = 512;        // samples a write, about a period
  static constexpr std::size_t kFadeSamples = 331;  // 30 ms at the drone's rate

 private:
  void Run();

  StreamOutput& output_;
  TakeRecorder* take_;
  std::unique_ptr<DroneSource> source_;
  std::thread thread_;
  std::atomic<double> volume_{0.0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};
  mutable std::mutex mutex_;
  std::string lost_;
};

}  // namespace nadavex::sing
