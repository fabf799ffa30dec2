#pragma once

#include <string>

#include "practice/ear_test/round_record.h"

namespace nadavex {

// Where finished rounds go. The store behind it may be unavailable; the
// rounds then go nowhere and the practice carries on.
class RoundHistory {
 public:
  virtual ~RoundHistory() = default;
  // Keeps the round for good (or not at all); true when it was kept.
  virtual bool Append(const RoundRecord& round) = 0;
};

}  // namespace nadavex
