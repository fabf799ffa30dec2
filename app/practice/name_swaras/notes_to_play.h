#pragma once

#include <cstdint>
#include <vector>

#include "practice/name_swaras/answer_swara.h"

namespace nadavex::naming {

// One note for the note renderer: a ratio over the learner's Sa, placed in
// time from the start of the round's playing.
struct PlayNote {
  Ratio ratio;
  std::int64_t startMs = 0;
  std::int64_t durationMs = 0;

  bool operator==(const PlayNote&) const = default;
};

// How a round sounds: Sa held a little longer, a breath, then the sequence
// note after note, so the learner hears the reference apart from the swaras.
struct NoteTiming {
  std::int64_t saMs = 900;
  std::int64_t gapAfterSaMs = 300;
  std::int64_t swaraMs = 700;
};

// Sa first, then the sequence in order.
std::vector<PlayNote> NotesToPlay(const std::vector<AnswerSwara>& sequence,
                                  const NoteTiming& timing = {});

// When the last note of the list ends.
std::int64_t EndMs(const std::vector<PlayNote>& notes);

}  // namespace nadavex::naming
