#include "practice/name_swaras/swara_sequence.h"

#include <gtest/gtest.h>

#include <set>

#include "naming_fixtures.h"
#include "practice/ear_test/seeded_random.h"

namespace nadavex::naming {
namespace {

using testing::ScriptedRandom;
using testing::Shankarabharanam;
using testing::Swaras;

TEST(NamingSequence, DrawsOnlyAllowedSwarasAtTheAskedLengthWithoutRepeatedNeighbours) {
  // R2 and G1 are one pitch under two names: they must not follow each other.
  const std::vector<AnswerSwara> answerable = Swaras({"S", "R2", "G1", "M2", "N3"});
  SeededRandom random(7);
  std::set<std::size_t> seen;
  for (int length = 1; length <= 4; ++length) {
    for (int round = 0; round < 300; ++round) {
      const std::vector<std::size_t> sequence = ChooseSequence(answerable, length, random);
      ASSERT_EQ(sequence.size(), static_cast<std::size_t>(length));
      for (std::size_t i = 0; i < sequence.size(); ++i) {
        ASSERT_LT(sequence[i], answerable.size());
        seen.insert(sequence[i]);
        if (i > 0) {
          ASSERT_FALSE(answerable[sequence[i]].SamePitch(answerable[sequence[i - 1]]));
        }
      }
    }
  }
  EXPECT_EQ(seen.size(), answerable.size());
}

TEST(NamingSequence, SameSeedSameRounds) {
  const std::vector<AnswerSwara> answerable = Shankarabharanam();
  SeededRandom first(2026);
  SeededRandom second(2026);
  SeededRandom other(2027);
  std::vector<std::size_t> a, b, c;
  for (int round = 0; round < 20; ++round) {
    for (std::size_t place : ChooseSequence(answerable, 4, first)) a.push_back(place);
    for (std::size_t place : ChooseSequence(answerable, 4, second)) b.push_back(place);
    for (std::size_t place : ChooseSequence(answerable, 4, other)) c.push_back(place);
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(NamingSequence, UnitValuesMapOntoTheSwarasLeftAfterTheLastOne) {
  const std::vector<AnswerSwara> answerable = Swaras({"S", "R2", "G3"});
  // 0 takes the first allowed, just under 1 the last; after S the allowed
  // ones are R2 and G3, after G3 they are S and R2.
  ScriptedRandom random({0.0, 0.999, 0.0, 0.5});
  EXPECT_EQ(ChooseSequence(answerable, 4, random), (std::vector<std::size_t>{0, 2, 0, 2}));
}

TEST(NamingSequence, LengthAndSetEdges) {
  ScriptedRandom random({0.3});
  EXPECT_EQ(ChooseSequence(Shankarabharanam(), 0, random).size(), 1u);
  EXPECT_EQ(ChooseSequence(Shankarabharanam(), 9, random).size(), 4u);
  EXPECT_TRUE(ChooseSequence({}, 3, random).empty());
  // A single pitch can only repeat.
  EXPECT_EQ(ChooseSequence(Swaras({"P"}), 3, random), (std::vector<std::size_t>{0, 0, 0}));
}

}  // namespace
}  // namespace nadavex::naming
