/*
 * Turns written swaras into a name index and octave and back, and works out position, degree,
 * ratio and cents from the tables. Parsing runs from the line to its words, then to the letter,
 * digits and octave marks of each; the first failure ends it, and its message is passed up
 * unchanged as an Outcome. The ratio and cents are reached through the position, so names sharing
 * one, such as R2 and G1, come out equal.
 */
#include "music/swara_notation.h"

#include <cctype>
#include <cmath>

#include "music/cents.h"

namespace nadavex::music {
namespace {

// Splits "R2''" into the name and its octave; refuses bad marks.
Outcome<int> OctaveOfMarks(std::string_view marks, std::string_view whole) {
  if (marks.empty()) return Outcome<int>::Of(0);
  const char mark = marks.front();
  for (char c : marks) {
    if (c != '\'' && c != ',') {
      return Outcome<int>::Refused("\"" + std::string(whole) + "\" is not a swara");
    }
    // Each mark is held against the first, so "R2'," is refused here, before the marks are
    // counted.
    if (c != mark) {
      return Outcome<int>::Refused("\"" + std::string(whole) +
                                   "\" mixes upper and lower octave marks");
    }
  }
  if (static_cast<int>(marks.size()) > kMaxOctaveMarks) {
    return Outcome<int>::Refused("\"" + std::string(whole) + "\" has more than " +
                                 std::to_string(kMaxOctaveMarks) + " octave marks");
  }
  const int count = static_cast<int>(marks.size());
  return Outcome<int>::Of(mark == '\'' ? count : -count);
}

}  // namespace

std::optional<int> SwaraNameIndex(std::string_view shortName) {
  for (int i = 0; i < static_cast<int>(kSwaraNames.size()); ++i) {
    if (shortName == kSwaraNames[static_cast<std::size_t>(i)].shortName) return i;
  }
  return std::nullopt;
}

Swara SwaraNamed(std::string_view shortName) {
  return {SwaraNameIndex(shortName).value_or(0), 0};
}

int PositionOf(const Swara& swara) {
  return kSwaraNames.at(static_cast<std::size_t>(swara.name)).position;
}

char LetterOf(const Swara& swara) {
  return kSwaraNames.at(static_cast<std::size_t>(swara.name)).letter;
}

// R2 and G1 share position 2 but have degrees 1 and 2, because the degree follows the letter.
int DegreeOf(const Swara& swara) {
  return static_cast<int>(kSwaraLetters.find(LetterOf(swara)));
}

double RatioOf(const Swara& swara) {
  const Swarasthana& place = kSwarasthanas.at(static_cast<std::size_t>(PositionOf(swara)));
  // ldexp doubles or halves once per octave: N3, is 15/8 * 1/2 = 15/16.
  return static_cast<double>(place.num) / place.den * std::ldexp(1.0, swara.octave);
}

double CentsOverSa(const Swara& swara) {
  const Swarasthana& place = kSwarasthanas.at(static_cast<std::size_t>(PositionOf(swara)));
  // Cents add where ratios multiply, so the octave enters as a plain sum.
  return CentsBetween(place.num, place.den) + kCentsPerOctave * swara.octave;
}

std::string OctaveMarks(int octave) {
  // Octave 0 gives an empty string, whichever mark is chosen.
  return std::string(static_cast<std::size_t>(std::abs(octave)), octave > 0 ? '\'' : ',');
}

Outcome<Swara> ParseSwara(std::string_view text) {
  const auto refuse = [&](const std::string& why) { return Outcome<Swara>::Refused(why); };
  if (text.empty()) return refuse("an empty swara");
  // toupper and isdigit must not be given a negative char, hence the casts to unsigned char.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (kSwaraLetters.find(letter) == std::string_view::npos) {
    return refuse("\"" + std::string(text) +
                  "\" is not a swara: a swara starts with one of S R G M P D N");
  }
  std::size_t end = 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  // "r2''" splits into the name R2 and two upper marks, giving octave 2.
  const std::string name = std::string(1, letter) + std::string(text.substr(1, end - 1));
  // Marks are checked before the name, so trailing text that is no mark is reported ahead of an
  // unknown number.
  const Outcome<int> octave = OctaveOfMarks(text.substr(end), text);
  if (!octave.Ok()) return refuse(octave.Error());
  const std::optional<int> index = SwaraNameIndex(name);
  // Only the number can be wrong by now: S1 should have none, R lacks one, and R4 falls through to
  // the last refusal.
  if (!index) {
    if (letter == 'S' || letter == 'P') {
      return refuse("\"" + std::string(text) + "\": " + std::string(1, letter) +
                    " takes no number");
    }
    if (end == 1) {
      return refuse("\"" + std::string(text) + "\": " + std::string(1, letter) +
                    " needs its number (" + std::string(1, letter) + "1, " +
                    std::string(1, letter) + "2 or " + std::string(1, letter) + "3)");
    }
    return refuse("\"" + std::string(text) + "\" is not one of the sixteen swaras");
  }
  return Outcome<Swara>::Of({*index, octave.Value()});
}

std::string FormatSwara(const Swara& swara) {
  return kSwaraNames.at(static_cast<std::size_t>(swara.name)).shortName + OctaveMarks(swara.octave);
}

Outcome<std::vector<Swara>> ParseSwaras(std::string_view text) {
  std::vector<Swara> swaras;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const Outcome<Swara> swara = ParseSwara(text.substr(i, end - i));
    if (!swara.Ok()) return Outcome<std::vector<Swara>>::Refused(swara.Error());
    swaras.push_back(swara.Value());
    i = end;
  }
  // A text of spaces alone ends here too, not just an empty one.
  if (swaras.empty()) return Outcome<std::vector<Swara>>::Refused("no swaras");
  return Outcome<std::vector<Swara>>::Of(std::move(swaras));
}

std::string FormatSwaras(const std::vector<Swara>& swaras) {
  std::string text;
  for (const Swara& s : swaras) {
    if (!text.empty()) text += ' ';
    text += FormatSwara(s);
  }
  return text;
}

}  // namespace nadavex::music
