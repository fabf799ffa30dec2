#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/name_swaras/answer_swara.h"

namespace nadavex::naming {

// One answered round as the history keeps it.
struct NamingRoundRecord {
  std::int64_t answeredAtMs = 0;  // wall clock, ms since 1970 UTC
  std::string raga;               // the raga's name, or the caller's name for all positions
  std::vector<AnswerSwara> played;
  std::vector<AnswerSwara> answered;  // as long as `played`
  std::int64_t answerMs = 0;          // from the start of the round's playing to the last answer
  int replays = 0;                    // times the learner asked to hear the sequence again

  bool operator==(const NamingRoundRecord&) const = default;
};

// Where answered rounds go. The store behind it may be unavailable; the
// rounds then go nowhere and the practice carries on.
class NamingHistory {
 public:
  virtual ~NamingHistory() = default;
  // Keeps the round for good (or not at all); true when it was kept.
  virtual bool Append(const NamingRoundRecord& round) = 0;
};

}  // namespace nadavex::naming
