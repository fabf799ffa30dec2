/*
 * Turns detector frames into a smoothed trace of cents over Sa. Each frame passes the gate, enters
 * a short window of voiced frames and yields that window's median, or yields nothing and empties
 * the window. Either result also goes into a ring buffer, from which the trace is read back in
 * time order.
 */
#include "practice/sing/pitch_track.h"

#include <algorithm>
#include <cmath>

#include "practice/sing/just_swaras.h"

namespace nadavex::sing {

PitchTrack::PitchTrack(double saHz, std::size_t capacity, VoiceGate gate)
    : saHz_(saHz), capacity_(capacity), gate_(gate), ring_(capacity, NAN) {
  recent_.reserve(gate_.medianFrames);
}

std::optional<double> PitchTrack::Push(const PitchFrame& frame) {
  std::optional<double> point;
  // A frame without a pitch has 0 Hz and fails the lower limit.
  const bool voiced = frame.hz >= gate_.minHz && frame.hz <= gate_.maxHz &&
                      frame.confidence >= gate_.minConfidence && frame.levelDb >= gate_.minLevelDb;
  if (!voiced) {
    recent_.clear();
  } else {
    if (recent_.size() == gate_.medianFrames) recent_.erase(recent_.begin());
    recent_.push_back(CentsOver(frame.hz, saHz_));
    // Sorted as a copy, since the window itself must stay in order of arrival for dropping the
    // oldest.
    std::vector<double> sorted = recent_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // Even counts take the mean of the middle two, unless they are far apart
    // (an octave jump among few frames): then the newer frame's side wins.
    double median = sorted[n / 2];
    if (n % 2 == 0) {
      const double low = sorted[n / 2 - 1];
      const double high = sorted[n / 2];
      // With 700 then 1900 the gap is 1200, so the newer 1900 is returned rather than 1300, which
      // nobody sang.
      median = high - low < 100.0 ? (low + high) / 2.0 : recent_.back() <= low ? low : high;
    }
    point = median;
  }
  if (capacity_ > 0) {
    ring_[next_] = point ? static_cast<float>(*point) : NAN;
    next_ = (next_ + 1) % capacity_;
    filled_ = std::min(filled_ + 1, capacity_);
  }
  return point;
}

std::vector<float> PitchTrack::Points() const {
  std::vector<float> out;
  out.reserve(filled_);
  // With capacity 4 and six pushes, next_ is 2 and filled_ is 4, so reading starts at slot 2, the
  // oldest. The max avoids a modulo by zero when the capacity is 0.
  const std::size_t start = (next_ + capacity_ - filled_) % std::max<std::size_t>(capacity_, 1);
  for (std::size_t i = 0; i < filled_; ++i) out.push_back(ring_[(start + i) % capacity_]);
  return out;
}

}  // namespace nadavex::sing
