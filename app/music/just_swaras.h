// The swaras the program plays and shows today, at their just ratios over
// Sa: the main window's targets (ga, ma, pa, upper Sa) are among them, and
// Sing along offers all eight.
#pragma once

#include <array>
#include <optional>

namespace nadavex::music {

struct JustSwara {
  const char* name;  // as the program shows it: "ri", "pa", "upper Sa"
  int num;           // ratio over Sa
  int den;
  const char* fullName;  // "chatushruti rishabham"
};

inline constexpr std::array<JustSwara, 8> kJustSwaras{{
    {"Sa", 1, 1, "shadjam"},
    {"ri", 9, 8, "chatushruti rishabham"},
    {"ga", 5, 4, "antara gandharam"},
    {"ma", 4, 3, "shuddha madhyamam"},
    {"pa", 3, 2, "panchamam"},
    {"dha", 5, 3, "chatushruti dhaivatam"},
    {"ni", 15, 8, "kakali nishadam"},
    {"upper Sa", 2, 1, "tara shadjam"},
}};
inline constexpr int kSaIndex = 0;
inline constexpr int kGaIndex = 2;
inline constexpr int kMaIndex = 3;
inline constexpr int kPaIndex = 4;
inline constexpr int kUpperSaIndex = 7;

// The swara's place over Sa in cents.
double CentsOf(const JustSwara& swara);

// The index of the swara whose ratio is num/den (9/8 and 18/16 alike), if
// any.
std::optional<int> JustSwaraOfRatio(int num, int den);

}  // namespace nadavex::music
