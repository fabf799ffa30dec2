#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/random_source.h"

namespace nadavex::testing {

// Gives the listed values in turn, then repeats the last one.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
  double NextUnit() override {
    const double value = values_[next_ < values_.size() ? next_ : values_.size() - 1];
    ++next_;
    return value;
  }

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
};

// Both clocks move only when the test says so.
class ManualClock : public PracticeClock {
 public:
  std::int64_t SteadyMs() override { return steady; }
  std::int64_t WallMs() override { return wall; }
  void Advance(std::int64_t ms) {
    steady += ms;
    wall += ms;
  }
  std::int64_t steady = 5000;
  std::int64_t wall = 1'760'000'000'000;
};

}  // namespace nadavex::testing
