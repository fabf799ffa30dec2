#pragma once

#include <cstdint>
#include <random>

#include "practice/ear_test/random_source.h"

namespace nadavex {

// A 64-bit Mersenne Twister: the same seed gives the same rounds on every
// platform (the unit value is made from the raw bits, not by a library
// distribution whose algorithm may differ between standard libraries).
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  double NextUnit() override;

 private:
  std::mt19937_64 engine_;
};

// A seed from the system's random device, for the program.
std::uint64_t FreshSeed();

}  // namespace nadavex
