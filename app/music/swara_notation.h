// The twelve swarasthanas, the sixteen swara names on them, and written
// swaras with octave marks: `S'` is the upper Sa, `N3,` the lower N3.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/outcome.h"

namespace nadavex::music {

// A position of the octave, 0 (Sa) to 11 (N3), at its just ratio over Sa.
struct Swarasthana {
  int num;
  int den;
};
inline constexpr std::array<Swarasthana, 12> kSwarasthanas{{{1, 1},
                                                            {16, 15},
                                                            {9, 8},
                                                            {6, 5},
                                                            {5, 4},
                                                            {4, 3},
                                                            {45, 32},
                                                            {3, 2},
                                                            {8, 5},
                                                            {5, 3},
                                                            {16, 9},
                                                            {15, 8}}};

// One of the sixteen names: R2 and G1 name one position, as do R3 and G2,
// D2 and N1, D3 and N2.
struct SwaraName {
  const char* shortName;  // "R2"
  const char* fullName;   // "chatushruti rishabham"
  char letter;            // 'R'
  int position;           // 0 to 11
};
inline constexpr std::array<SwaraName, 16> kSwaraNames{{
    {"S", "shadjam", 'S', 0},
    {"R1", "shuddha rishabham", 'R', 1},
    {"R2", "chatushruti rishabham", 'R', 2},
    {"R3", "shatshruti rishabham", 'R', 3},
    {"G1", "shuddha gandharam", 'G', 2},
    {"G2", "sadharana gandharam", 'G', 3},
    {"G3", "antara gandharam", 'G', 4},
    {"M1", "shuddha madhyamam", 'M', 5},
    {"M2", "prati madhyamam", 'M', 6},
    {"P", "panchamam", 'P', 7},
    {"D1", "shuddha dhaivatam", 'D', 8},
    {"D2", "chatushruti dhaivatam", 'D', 9},
    {"D3", "shatshruti dhaivatam", 'D', 10},
    {"N1", "shuddha nishadam", 'N', 9},
    {"N2", "kaisiki nishadam", 'N', 10},
    {"N3", "kakali nishadam", 'N', 11},
}};
// The seven letters in their order: a swara's degree is its letter's index.
inline constexpr std::string_view kSwaraLetters = "SRGMPDN";
// Octave marks allowed on one swara, either way.
inline constexpr int kMaxOctaveMarks = 2;

// A written swara: one of the sixteen names in an octave (0 the middle,
// 1 the upper, -1 the lower).
struct Swara {
  int name = 0;  // index into kSwaraNames
  int octave = 0;

  bool operator==(const Swara&) const = default;
};

// The index into kSwaraNames of a short name ("R2", "S"), exact case.
std::optional<int> SwaraNameIndex(std::string_view shortName);
// The swara `shortName` in the middle octave; the name must exist.
Swara SwaraNamed(std::string_view shortName);

int PositionOf(const Swara& swara);  // 0 to 11
char LetterOf(const Swara& swara);   // 'S' ... 'N'
int DegreeOf(const Swara& swara);    // 0 (S) to 6 (N)
// The ratio over the middle Sa, octave included: S' is 2, P, is 3/4.
double RatioOf(const Swara& swara);
double CentsOverSa(const Swara& swara);

// "S", "R2'", "N3,", "G1''"; a lower-case letter is read as upper case.
// Refused: an unknown name, a number on S or P, R/G/M/D/N without one,
// mixed or more than kMaxOctaveMarks marks.
Outcome<Swara> ParseSwara(std::string_view text);
std::string FormatSwara(const Swara& swara);

// Swaras separated by spaces; an empty text is refused.
Outcome<std::vector<Swara>> ParseSwaras(std::string_view text);
std::string FormatSwaras(const std::vector<Swara>& swaras);

// The text with octave marks written after a letter: `'` per octave up,
// `,` per octave down.
std::string OctaveMarks(int octave);

}  // namespace nadavex::music
