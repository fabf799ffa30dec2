#include "practice/name_swaras/answer_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "naming_fixtures.h"

namespace nadavex::naming {
namespace {

using testing::Shankarabharanam;
using testing::Swara;
using testing::Swaras;

// The names of the buttons the typed keys chose, space-separated, and what
// is left typed in brackets.
std::string Typing(const std::vector<AnswerSwara>& buttons, const std::string& keys) {
  AnswerKeyReader reader(buttons);
  std::string chosen;
  for (char key : keys) {
    for (std::size_t button : reader.Press(key)) {
      chosen += (chosen.empty() ? "" : " ") + buttons[button].name;
    }
  }
  if (!reader.Typed().empty()) chosen += " [" + reader.Typed() + "]";
  return chosen;
}

TEST(NamingAnswerKeys, DigitsAndNamesChooseButtons) {
  const std::vector<AnswerSwara> raga = Shankarabharanam();
  std::vector<AnswerSwara> twelve =
      Swaras({"S", "R1", "R2", "R3", "G3", "M1", "M2", "P", "D1", "D2", "D3", "N3"});
  std::vector<AnswerSwara> withUpperSa = raga;
  withUpperSa.push_back(Swara("S", 1));
  std::vector<AnswerSwara> bothNames = Swaras({"S", "R1", "G3"});
  bothNames.push_back({2, 0, "R2/G1", {9, 8}});

  struct Case {
    const std::vector<AnswerSwara>* buttons;
    const char* keys;
    const char* chosen;
  };
  const Case cases[] = {
      {&raga, "1", "S"},
      {&raga, "7", "N3"},
      {&raga, "8", ""},  // no eighth button
      {&raga, "srgmpdn", "S R2 G3 M1 P D2 N3"},
      {&raga, "GP", "G3 P"},   // either case
      {&raga, "xg", "G3"},     // not a swara's letter
      {&raga, "g3", "G3 G3"},  // G3 was taken at once; the 3 is the third button
      {&twelve, "r", " [r]"},
      {&twelve, "r2", "R2"},
      {&twelve, "d3m2", "D3 M2"},
      {&twelve, "g", "G3"},
      {&twelve, "rg", "G3"},  // an unfinished R is dropped
      {&twelve, "r9", "D1"},  // no R9: dropped, 9 read as the ninth button
      {&withUpperSa, "s'", "S'"},
      {&withUpperSa, "sr", "S R2"},
      {&withUpperSa, "s ", "S"},
      {&withUpperSa, "ss'", "S S'"},
      {&withUpperSa, "s", " [s]"},
      {&bothNames, "g", " [g]"},  // G1 and G3
      {&bothNames, "g1", "R2/G1"},
      {&bothNames, "r2", "R2/G1"},
      {&bothNames, "r1g3", "R1 G3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Typing(*c.buttons, c.keys), c.chosen) << "keys \"" << c.keys << "\"";
  }
}

TEST(NamingAnswerKeys, ResetDropsWhatWasTyped) {
  const std::vector<AnswerSwara> twelve = Swaras({"S", "R1", "R2", "G3"});
  AnswerKeyReader reader(twelve);
  EXPECT_TRUE(reader.Press('r').empty());
  EXPECT_EQ(reader.Typed(), "r");
  reader.Reset();
  EXPECT_EQ(reader.Press('2'), (std::vector<std::size_t>{1}));  // a place again, not R2
}

}  // namespace
}  // namespace nadavex::naming
