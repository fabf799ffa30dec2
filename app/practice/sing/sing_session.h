#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "music/outcome.h"
#include "music/swara_notation.h"
#include "playback/capture_device.h"
#include "practice/sing/pitch_detector_setup.h"
#include "practice/sing/pitch_track.h"
#include "practice/sing/session_stats.h"
#include "threads/worker_thread.h"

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
  using DetectorFactory = PitchDetectorFactory;

  SingSession(CaptureDevice& capture, DetectorFactory makeDetector, TakeRecorder* take = nullptr);
  SingSession(const SingSession&) = delete;
  SingSession& operator=(const SingSession&) = delete;
  ~SingSession();

  // Sets up the detector, opens the microphone and starts, or refuses with
  // the line saying what could not be set up or opened.
  music::Outcome<void> Start(double saHz, SingTarget target);
  void SetTarget(SingTarget target);
  // Called on the session's thread when a voiced frame follows an unvoiced
  // one, so that a window can show the onset at once instead of at its next
  // frame. Set it while no session runs.
  void SetOnsetListener(std::function<void()> listener) { onsetListener_ = std::move(listener); }
  // Ends the session (if it runs) and closes the microphone; after the
  // session ended by itself, waits for its thread and closes the microphone.
  void Stop();
  bool Running() const { return worker_.Running(); }
  SingSnapshot Snapshot() const;

 private:
  // The thread's job: "" when stopped, else why the microphone was lost.
  std::string Run(const std::stop_token& stop);
  void Analyse(const std::int16_t* hop);

  CaptureDevice& capture_;
  DetectorFactory makeDetector_;
  TakeRecorder* take_;
  std::unique_ptr<PitchDetector> detector_;
  std::function<void()> onsetListener_;
  std::vector<float> hopFloats_;  // the capture thread's own
  bool voiced_ = false;           // the capture thread's own: the last frame
  WorkerThread worker_;

  mutable std::mutex mutex_;  // guards everything below
  double saHz_ = 0.0;
  SingTarget target_;
  std::optional<PitchTrack> track_;
  std::optional<SessionStats> stats_;
  std::optional<double> latest_;
  std::size_t frames_ = 0;
  std::size_t overruns_ = 0;
};

}  // namespace nadavex::sing
