// The microphone heard through the pitch detector for one varisai take: on
// a thread of its own, every detector frame kept in order, so the report
// can read the whole take and the trace its newest frames.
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
#include "playback/capture_device.h"
#include "practice/sing/pitch_detector_setup.h"
#include "practice/varisai/sung_frames.h"
#include "threads/worker_thread.h"

namespace nadavex::varisai {

class TakeCapture {
 public:
  using DetectorFactory = sing::PitchDetectorFactory;

  TakeCapture(CaptureDevice& capture, DetectorFactory makeDetector);
  TakeCapture(const TakeCapture&) = delete;
  TakeCapture& operator=(const TakeCapture&) = delete;
  ~TakeCapture();

  // Sets up the detector and opens the microphone, or refuses with the line
  // saying what could not. The take's clock starts at the first sample; the
  // capture ends by itself `seconds` in.
  music::Outcome<void> Start(double seconds);
  // Ends the capture and closes the microphone.
  void Stop();
  bool Running() const { return worker_.Running(); }
  // The take's clock: seconds of voice heard.
  double HeardSeconds() const;
  // The frames from `first` on, copied.
  std::vector<sing::PitchFrame> FramesFrom(std::size_t first) const;
  // How the frames lie on the take's clock.
  DetectorClock Clock() const;
  // The take's clock at `steadySeconds`, a moment on the clock the devices
  // stamp their samples on: how long after the microphone took its first
  // sample. None while the microphone has not told when that was.
  std::optional<double> TakeSecondsAt(double steadySeconds) const;
  // The frames timed against a track whose first sample sounded at
  // `trackStart` on the take's clock: the learner sang to what was heard.
  std::vector<SungFrame> FramesAgainstTrack(double trackStart) const;
  // Why the capture ended early (the microphone was lost), or "".
  std::string StopMessage() const;
  // The voice heard, at the detector's rate, for the take's replay.
  std::vector<std::int16_t> Voice() const;

 private:
  // The thread's job: "" when stopped or at the take's end, else why the
  // microphone was lost.
  std::string Run(const std::stop_token& stop);

  CaptureDevice& capture_;
  DetectorFactory makeDetector_;
  std::unique_ptr<sing::PitchDetector> detector_;
  WorkerThread worker_;
  std::size_t limitSamples_ = 0;
  DetectorClock clock_;

  mutable std::mutex mutex_;  // guards what follows
  std::vector<sing::PitchFrame> frames_;
  std::vector<std::int16_t> voice_;
  std::size_t heard_ = 0;
};

}  // namespace nadavex::varisai
