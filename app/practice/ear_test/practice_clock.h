#pragma once

#include <cstdint>

namespace nadavex {

// The ear test's two clocks: a steady one for how long a round takes and the
// wall clock for when it ended. Tests give a clock they move by hand.
class PracticeClock {
 public:
  virtual ~PracticeClock() = default;
  // Milliseconds from an arbitrary start; never goes back.
  virtual std::int64_t SteadyMs() = 0;
  // Milliseconds since 1970-01-01 UTC.
  virtual std::int64_t WallMs() = 0;
};

// The system's clocks.
class SystemPracticeClock : public PracticeClock {
 public:
  std::int64_t SteadyMs() override;
  std::int64_t WallMs() override;
};

}  // namespace nadavex
