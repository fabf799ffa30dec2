#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture_device.h"
#include "music/swara_notation.h"
#include "pitch_detector.h"
#include "pitch_track.h"
#include "session_stats.h"

namespace nadavex::sing {

class TakeRecorder;

inline constexpr unsigned kVoiceRate = 44100;
inline constexpr double kTraceSeconds = 10.0;

struct SingTarget {
  music::Swara swara = music::SwaraNamed("P");
  double toleranceCents = 10.0;
};

// What the window draws, taken at one moment.
struct SingSnapshot {
  bool running = false;
  std::vector<float> trace;       // cents over Sa, oldest first, NaN unvoiced
  std::size_t traceCapacity = 1;  // points in kTraceSeconds
  std::optional<double> latest;   // the newest point
  std::size_t frames = 0;         // analysed since the start
  std::size_t overruns = 0;
  std::string stopMessage;  // why the session ended by itself, or ""
  SessionSummary summary;
};

// One singing session: reads the microphone on a thread of its own, hop by
// hop through the pitch detector into the pitch track and the figures, and
// into the take. The window takes snapshots; nothing here waits on it.
class SingSession {
 public:
  using DetectorFactory = std::function<std::unique_ptr<PitchDetector>()>;

  SingSession(CaptureDevice& capture, DetectorFactory makeDetector, TakeRecorder* take = nullptr);
  SingSession(const SingSession&) = delete;
  SingSession& operator=(const SingSession&) = delete;
  ~SingSession();

  // Sets up the detector, opens the microphone and starts: "" or the line
  // saying what could not be set up or opened.
  std::string Start(double saHz, SingTarget target);
  void SetTarget(SingTarget target);
  // Ends the session (if it runs) and closes the microphone; after the
  // session ended by itself, waits for its thread and closes the microphone.
  void Stop();
  bool Running() const { return thread_.joinable() && !ended_; }
  SingSnapshot Snapshot() const;

 private:
  void Run();
  void Analyse(const std::int16_t* hop);

  CaptureDevice& capture_;
  DetectorFactory makeDetector_;
  TakeRecorder* take_;
  std::unique_ptr<PitchDetector> detector_;
  std::vector<float> hopFloats_;  // the capture thread's own
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};

  mutable std::mutex mutex_;  // guards everything below
  double saHz_ = 0.0;
  SingTarget target_;
  std::optional<PitchTrack> track_;
  std::optional<SessionStats> stats_;
  std::optional<double> latest_;
  std::size_t frames_ = 0;
  std::size_t overruns_ = 0;
  std::string stopMessage_;
};

}  // namespace nadavex::sing
