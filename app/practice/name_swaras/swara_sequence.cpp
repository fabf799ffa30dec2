/*
 * Draws a round's sequence one place at a time, each time from the places whose pitch differs from
 * the one drawn before. Comparing pitches rather than places also keeps R2 from following G1.
 */
#include "practice/name_swaras/swara_sequence.h"

#include <algorithm>

namespace nadavex::naming {

namespace {

// Needs a count above 0, since count - 1 would wrap. The min holds the index in range should the
// product reach count.
std::size_t Draw(RandomSource& random, std::size_t count) {
  const auto index = static_cast<std::size_t>(random.NextUnit() * static_cast<double>(count));
  return std::min(index, count - 1);
}

}  // namespace

std::vector<std::size_t> ChooseSequence(const std::vector<AnswerSwara>& answerable, int length,
                                        RandomSource& random) {
  std::vector<std::size_t> sequence;
  if (answerable.empty()) return sequence;
  const int count = std::clamp(length, kShortestSequence, kLongestSequence);
  std::vector<std::size_t> allowed;
  allowed.reserve(answerable.size());
  for (int i = 0; i < count; ++i) {
    allowed.clear();
    for (std::size_t place = 0; place < answerable.size(); ++place) {
      if (sequence.empty() || !answerable[place].SamePitch(answerable[sequence.back()])) {
        allowed.push_back(place);
      }
    }
    // Reached only after the first draw, when every button has the same pitch, so back() has an
    // element to return.
    if (allowed.empty()) allowed.push_back(sequence.back());
    sequence.push_back(allowed[Draw(random, allowed.size())]);
  }
  return sequence;
}

}  // namespace nadavex::naming
