/*
 * Builds the lists of answer swaras for a raga and for the whole octave. Both go through one
 * helper that looks up a position's just ratio, and both end with the same upper Sa, so the last
 * entry is the octave.
 */
#include "practice/naming_sound/raga_answer_swaras.h"

#include "music/swara_notation.h"

namespace nadavex::naming {

namespace {

AnswerSwara AtPosition(int position, int octave, std::string name) {
  const music::Swarasthana& place = music::kSwarasthanas[static_cast<std::size_t>(position)];
  AnswerSwara swara{position, octave, std::move(name), {place.num, place.den}};
  // A single doubling covers octaves 0 and 1, the two asked for here: Sa's 1/1 becomes 2/1.
  if (octave > 0) swara.ratio.num *= 2;
  return swara;
}

AnswerSwara UpperSa() {
  return AtPosition(0, 1, music::FormatSwara({*music::SwaraNameIndex("S"), 1}));
}

}  // namespace

std::vector<AnswerSwara> AnswerSwarasOf(const music::Raga& raga) {
  std::vector<AnswerSwara> swaras;
  for (const music::Swara& s : music::SwarasOf(raga)) {
    swaras.push_back(AtPosition(music::PositionOf(s), 0, music::FormatSwara(s)));
  }
  swaras.push_back(UpperSa());
  return swaras;
}

std::vector<AnswerSwara> AllPositions() {
  // Slots are indexed by position, so names sharing one are joined in the order the table lists
  // them.
  std::vector<std::string> names(music::kSwarasthanas.size());
  for (const music::SwaraName& n : music::kSwaraNames) {
    std::string& name = names[static_cast<std::size_t>(n.position)];
    if (!name.empty()) name += '/';
    name += n.shortName;
  }
  std::vector<AnswerSwara> swaras;
  for (std::size_t p = 0; p < names.size(); ++p) {
    swaras.push_back(AtPosition(static_cast<int>(p), 0, names[p]));
  }
  swaras.push_back(UpperSa());
  return swaras;
}

}  // namespace nadavex::naming
