/*
 * Compares an answer with the played sequence place by place, by pitch alone, so an answer named
 * G1 counts as right for a played R2. MarkAnswer also takes a partial answer, while AllRight is
 * false until both lengths match.
 */
#include "practice/name_swaras/answer_marks.h"

namespace nadavex::naming {

std::vector<SwaraMark> MarkAnswer(const std::vector<AnswerSwara>& played,
                                  const std::vector<AnswerSwara>& answered) {
  std::vector<SwaraMark> marks(played.size(), SwaraMark::kUnanswered);
  for (std::size_t i = 0; i < played.size() && i < answered.size(); ++i) {
    marks[i] = played[i].SamePitch(answered[i]) ? SwaraMark::kRight : SwaraMark::kWrong;
  }
  return marks;
}

bool AllRight(const std::vector<AnswerSwara>& played, const std::vector<AnswerSwara>& answered) {
  if (played.size() != answered.size()) return false;
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (!played[i].SamePitch(answered[i])) return false;
  }
  return true;
}

}  // namespace nadavex::naming
