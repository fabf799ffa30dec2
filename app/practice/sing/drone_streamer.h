#pragma once

#include <atomic>
#include <memory>
#include <stop_token>
#include <string>

#include "music/outcome.h"
#include "playback/stream_output.h"
#include "practice/sing/drone_source.h"
#include "threads/worker_thread.h"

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

  // Opens the output and starts playing at `volume` (0 to 1), or refuses
  // with the output's error line. A drone already playing is stopped first.
  music::Outcome<void> Start(std::unique_ptr<DroneSource> source, double volume);
  void SetVolume(double volume);
  // The user's Stop: the drone dies away over half a second while the
  // caller goes on; its thread closes the output when the fade is done, and
  // the next Start, Interrupt or the end joins it. After the drone ended by
  // itself, waits for the thread and closes the output at once.
  void Stop();
  // Ends the drone with the short fade, for a play that interrupts it (a
  // fade under way is hurried): waits for the thread and closes the output.
  void Interrupt();
  // Waits until a Stop's fade has played out and its thread has ended.
  void WaitUntilSilent();
  // True from Start until Stop, Interrupt or the drone ending by itself.
  bool Playing() const { return worker_.Running() && !worker_.StopRequested(); }
  // Why the drone ended by itself (its device went), a sentence, until
  // Stop; otherwise "".
  std::string LostMessage() const;

  static constexpr std::size_t kBlock = 1024;            // samples a write, about a period
  static constexpr std::size_t kFadeSamples = 331;       // 30 ms at the drone's rate
  static constexpr std::size_t kStopFadeSamples = 5513;  // 0.5 s

 private:
  // The thread's job: "" after a stop's fade, else why the output was lost.
  std::string Run(const std::stop_token& stop);
  void StopWithFade(std::size_t samples);

  StreamOutput& output_;
  TakeRecorder* take_;
  std::unique_ptr<DroneSource> source_;
  WorkerThread worker_;
  std::atomic<double> volume_{0.0};
  // Samples the fade from full volume takes once a stop is asked: set before
  // the stop is asked, hurried while it plays.
  std::atomic<std::size_t> stopFade_{kFadeSamples};
  // Set by the thread when it closed the output itself after a Stop's fade.
  std::atomic<bool> closedByThread_{false};
};

}  // namespace nadavex::sing
