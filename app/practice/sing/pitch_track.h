#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "practice/sing/pitch_detector.h"

namespace nadavex::sing {

struct VoiceGate {
  double minConfidence = 0.8;  // below it the frame is "no voice"
  double minLevelDb = -45.0;   // quieter hops are "no voice"
  double minHz = 60.0;
  double maxHz = 1300.0;
  std::size_t medianFrames = 5;  // voiced frames the median looks back over
};

// The sung pitch frame by frame in cents over Sa: gated to "no voice" on low
// confidence or level, and median-filtered over the last few voiced frames
// so a single octave jump never reaches the trace. A gap clears the filter:
// a new note starts from its own first frame. Keeps the last `capacity`
// points for the trace.
class PitchTrack {
 public:
  PitchTrack(double saHz, std::size_t capacity, VoiceGate gate = {});

  // The point for this frame: cents over Sa, or nullopt for no voice.
  std::optional<double> Push(const PitchFrame& frame);

  // The last points, oldest first; NaN where there was no voice.
  std::vector<float> Points() const;
  std::size_t Capacity() const { return capacity_; }

 private:
  double saHz_;
  std::size_t capacity_;
  VoiceGate gate_;
  std::vector<double> recent_;  // cents of the recent voiced frames
  std::vector<float> ring_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace nadavex::sing
