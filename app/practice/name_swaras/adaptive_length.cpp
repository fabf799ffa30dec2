/*
 * Adapts the sequence length to runs of right or wrong rounds, with every stored length clamped to
 * the allowed range.
 */
#include "practice/name_swaras/adaptive_length.h"

#include <algorithm>

#include "practice/name_swaras/swara_sequence.h"

namespace nadavex::naming {

namespace {

int Bounded(int length) {
  return std::clamp(length, kShortestSequence, kLongestSequence);
}

}  // namespace

AdaptiveLength::AdaptiveLength(int start) : length_(Bounded(start)) {}

void AdaptiveLength::Pin(int length) {
  pinned_ = Bounded(length);
}

void AdaptiveLength::Unpin() {
  if (!pinned_) return;
  // The length from before the pin is not restored.
  length_ = *pinned_;
  pinned_.reset();
  rightInRow_ = 0;
  wrongInRow_ = 0;
}

void AdaptiveLength::Record(bool allRight) {
  if (pinned_) return;
  if (allRight) {
    wrongInRow_ = 0;
    if (++rightInRow_ < kRightToGrow) return;
    length_ = Bounded(length_ + 1);
  } else {
    rightInRow_ = 0;
    if (++wrongInRow_ < kWrongToShrink) return;
    length_ = Bounded(length_ - 1);
  }
  // Reached only when a run is complete. At the longest or shortest length the clamp changes
  // nothing, yet counting still restarts.
  rightInRow_ = 0;
  wrongInRow_ = 0;
}

}  // namespace nadavex::naming
