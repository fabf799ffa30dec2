#pragma once

namespace nadavex {

// Where the ear test draws its random choices from; tests give a seeded one.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number in [0, 1), uniformly.
  virtual double NextUnit() = 0;
};

}  // namespace nadavex
