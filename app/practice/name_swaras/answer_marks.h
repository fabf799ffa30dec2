#pragma once

#include <vector>

#include "practice/name_swaras/answer_swara.h"

namespace nadavex::naming {

enum class SwaraMark { kUnanswered, kRight, kWrong };

// One mark per played swara: right when the answer in its place is the same
// pitch, unanswered past the end of the answer.
std::vector<SwaraMark> MarkAnswer(const std::vector<AnswerSwara>& played,
                                  const std::vector<AnswerSwara>& answered);

// Whether the answer is complete and every swara of it right.
bool AllRight(const std::vector<AnswerSwara>& played, const std::vector<AnswerSwara>& answered);

}  // namespace nadavex::naming
