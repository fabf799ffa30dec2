#include "practice/name_swaras/adaptive_length.h"

#include <gtest/gtest.h>

#include <string>

namespace nadavex::naming {
namespace {

// Plays out answers, 'R' a round wholly right and 'W' one with a wrong swara.
int LengthAfter(AdaptiveLength& length, const std::string& answers) {
  for (char answer : answers) length.Record(answer == 'R');
  return length.Length();
}

TEST(NamingAdaptiveLength, FollowsRunsOfRightAndWrongAnswers) {
  struct Case {
    int start;
    const char* answers;
    int expected;
  };
  const Case cases[] = {
      {1, "", 1},
      {1, "RR", 1},
      {1, "RRR", 2},
      {1, "RRWRRR", 2},           // the wrong answer broke the run
      {1, "RRRRRR", 3},           // each growth counts three afresh
      {1, "RRRRRRRRRRRRRRR", 4},  // no longer than four
      {1, "WWWW", 1},             // no shorter than one
      {3, "W", 3},
      {3, "WW", 2},
      {3, "WRW", 3},  // not two wrong in a row
      {3, "WWW", 2},  // the shrink counts two afresh
      {3, "WWWW", 1},
      {1, "RRRWW", 1},
      {4, "RRR", 4},
      {2, "RRWW", 1},  // a wrong answer ends the run of rights
  };
  for (const Case& c : cases) {
    AdaptiveLength length(c.start);
    EXPECT_EQ(LengthAfter(length, c.answers), c.expected)
        << "from " << c.start << " after " << c.answers;
  }
}

TEST(NamingAdaptiveLength, PinnedLengthHoldsAndUnpinningAdaptsFromIt) {
  AdaptiveLength length(1);
  length.Record(true);
  length.Record(true);
  length.Pin(3);
  EXPECT_TRUE(length.Pinned());
  EXPECT_EQ(LengthAfter(length, "RRRRRRWWWW"), 3);
  length.Unpin();
  EXPECT_FALSE(length.Pinned());
  // The two rights before the pin were forgotten.
  EXPECT_EQ(LengthAfter(length, "R"), 3);
  EXPECT_EQ(LengthAfter(length, "WW"), 2);
}

TEST(NamingAdaptiveLength, LengthsOutsideOneToFourAreBrought) {
  EXPECT_EQ(AdaptiveLength(0).Length(), 1);
  EXPECT_EQ(AdaptiveLength(9).Length(), 4);
  AdaptiveLength length;
  length.Pin(7);
  EXPECT_EQ(length.Length(), 4);
  length.Pin(-1);
  EXPECT_EQ(length.Length(), 1);
}

}  // namespace
}  // namespace nadavex::naming
