#pragma once

#include <optional>

namespace nadavex::naming {

// The sequence length of the next round. It grows by one after three rounds
// in a row answered wholly right and shrinks by one after two in a row with
// any swara wrong, within 1 to 4; each change starts the counting afresh.
// A pinned length stays as the learner set it and rounds meanwhile do not
// count; unpinning adapts again from that length.
class AdaptiveLength {
 public:
  static constexpr int kRightToGrow = 3;
  static constexpr int kWrongToShrink = 2;

  explicit AdaptiveLength(int start = 1);

  int Length() const { return pinned_.value_or(length_); }
  bool Pinned() const { return pinned_.has_value(); }
  void Pin(int length);
  void Unpin();

  // A round was answered; `allRight` when every swara of it was right.
  void Record(bool allRight);

 private:
  int length_;
  std::optional<int> pinned_;
  int rightInRow_ = 0;
  int wrongInRow_ = 0;
};

}  // namespace nadavex::naming
