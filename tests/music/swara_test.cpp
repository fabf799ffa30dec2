// Cents, the program's just swaras, the twelve swarasthanas and written
// swaras with octave marks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "music/cents.h"
#include "music/just_swaras.h"
#include "music/sruthis.h"
#include "music/swara_notation.h"

namespace nadavex::music {
namespace {

// Checks the arithmetic of pitch and the tables and notation that rest on it. Intervals are turned
// into cents and back, the tables of just swaras, Sa keys and swarasthanas are measured with those
// cents and compared with one another, and written swaras are parsed, given ratios and formatted
// again. The tables describe some of the same pitches separately, so a change to one can break its
// agreement with another.
TEST(Cents, KnownIntervalsAndTheirInverse) {
  struct Case {
    double hz, reference, cents;
  } cases[] = {{440, 220, 1200},
               {330, 220, 701.955},
               {275, 220, 386.314},
               {220, 440, -1200},
               {220 * 16.0 / 15, 220, 111.731}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    // The expected cents are rounded to three decimals, hence the loose tolerance. The way back
    // starts from the unrounded value and can be held much tighter.
    EXPECT_NEAR(CentsBetween(c.hz, c.reference), c.cents, 0.05);
    EXPECT_NEAR(c.reference * RatioOfCents(CentsBetween(c.hz, c.reference)), c.hz, 1e-9);
  }
}

// The program's swaras are the swarasthanas of Shankarabharanam at their
// ratios, and their full names are those of the sixteen.
TEST(JustSwaras, AreSwarasthanasWithTheirFullNames) {
  const char* names[] = {"S", "R2", "G3", "M1", "P", "D2", "N3"};
  // The seven swaras of one octave. The upper Sa is a further entry in the table and is checked at
  // the end.
  for (int i = 0; i < 7; ++i) {
    const JustSwara& just = kJustSwaras[static_cast<std::size_t>(i)];
    const Swara s = SwaraNamed(names[i]);
    SCOPED_TRACE(just.name);
    EXPECT_DOUBLE_EQ(RatioOf(s), static_cast<double>(just.num) / just.den);
    EXPECT_STREQ(just.fullName, kSwaraNames[static_cast<std::size_t>(s.name)].fullName);
  }
  EXPECT_STREQ(kJustSwaras[kPaIndex].name, "pa");
  // The upper Sa is twice Sa, tested by multiplying so that the fraction need not be in lowest
  // terms.
  EXPECT_EQ(kJustSwaras[kUpperSaIndex].num, 2 * kJustSwaras[kUpperSaIndex].den);
}

TEST(JustSwaras, FoundByAnyFormOfTheirRatio) {
  EXPECT_EQ(JustSwaraOfRatio(3, 2), kPaIndex);
  // 10/8 is 5/4 in lowest terms, so the lookup goes by the value of the ratio and not by the
  // numbers given.
  EXPECT_EQ(JustSwaraOfRatio(10, 8), kGaIndex);
  EXPECT_EQ(JustSwaraOfRatio(2, 1), kUpperSaIndex);
  EXPECT_EQ(JustSwaraOfRatio(16, 15), std::nullopt);
  // A zero denominator gives no swara instead of a division.
  EXPECT_EQ(JustSwaraOfRatio(3, 0), std::nullopt);
}

TEST(SaKeys, KattaiKeysSoundTheSruthisAndTheRestAreEqualTempered) {
  for (const Sruthi& sruthi : kSruthis) {
    int found = 0;
    for (const SaKey& key : kSaKeys) {
      if (std::string(key.note) == sruthi.key) {
        // Exact equality is meant: both tables must hold the same frequency, not merely a close
        // one.
        EXPECT_EQ(key.hz, sruthi.saHz);
        EXPECT_STREQ(key.kattai, sruthi.kattai);
        ++found;
      }
    }
    // One match exactly, so a sruthi whose key is missing or listed twice fails.
    EXPECT_EQ(found, 1) << sruthi.key;
  }
  for (std::size_t i = 0; i < kSaKeys.size(); ++i) {
    // Each key is a semitone above the one before, so the key at index 5 should lie 500 cents over
    // the first. Half a cent allows for rounded frequencies.
    EXPECT_NEAR(CentsBetween(kSaKeys[i].hz, kSaKeys[0].hz), 100.0 * static_cast<double>(i), 0.5)
        << kSaKeys[i].note;
  }
}

TEST(Swarasthanas, SixteenNamesOnTwelvePositionsRisingWithTheirRatios) {
  int sharedPositions = 0;
  for (std::size_t a = 0; a < kSwaraNames.size(); ++a) {
    // Starting after a counts each pair once. Sixteen names with four sharing pairs leave twelve
    // positions.
    for (std::size_t b = a + 1; b < kSwaraNames.size(); ++b) {
      if (kSwaraNames[a].position == kSwaraNames[b].position) ++sharedPositions;
    }
  }
  EXPECT_EQ(sharedPositions, 4);  // R2 G1, R3 G2, D2 N1, D3 N2
  EXPECT_EQ(PositionOf(SwaraNamed("R3")), PositionOf(SwaraNamed("G2")));
  EXPECT_EQ(PositionOf(SwaraNamed("D2")), PositionOf(SwaraNamed("N1")));
  for (std::size_t i = 1; i < kSwarasthanas.size(); ++i) {
    const double cents = CentsBetween(kSwarasthanas[i].num, kSwarasthanas[i].den);
    // Just ratios stray from the even 100-cent steps: 3/2 at position 7 is about 702 cents. A
    // bound of 20 allows that but still catches a ratio put on a neighbouring position.
    EXPECT_NEAR(cents, 100.0 * static_cast<double>(i), 20.0) << "position " << i;
  }
}

TEST(SwaraNotation, OctaveMarksMoveTheRatio) {
  // Each ' doubles the ratio and each comma halves it: P is 3/2, so two commas give 3/8, and G1 is
  // 9/8, so two marks give 9/2. The last case shows that a small letter is read too.
  struct Case {
    const char* text;
    double ratio;
  } cases[] = {{"S'", 2.0},       {"N3,", 15.0 / 16}, {"P,,", 3.0 / 8},
               {"M2", 45.0 / 32}, {"G1''", 9.0 / 2},  {"d1", 8.0 / 5}};
  for (const Case& c : cases) {
    const Outcome<Swara> s = ParseSwara(c.text);
    ASSERT_TRUE(s.Ok()) << c.text << ": " << s.Error();
    EXPECT_DOUBLE_EQ(RatioOf(s.Value()), c.ratio) << c.text;
    EXPECT_NEAR(CentsOverSa(s.Value()), 1200 * std::log2(c.ratio), 1e-9) << c.text;
  }
}

TEST(SwaraNotation, EveryNameInEveryOctaveRoundTrips) {
  for (int name = 0; name < static_cast<int>(kSwaraNames.size()); ++name) {
    // Two marks are the limit either way, so every name is tried in five octaves, 80 swaras in
    // all.
    for (int octave = -kMaxOctaveMarks; octave <= kMaxOctaveMarks; ++octave) {
      const Swara s{name, octave};
      const Outcome<Swara> back = ParseSwara(FormatSwara(s));
      ASSERT_TRUE(back.Ok()) << FormatSwara(s);
      EXPECT_EQ(back.Value(), s) << FormatSwara(s);
    }
  }
  const Outcome<std::vector<Swara>> line = ParseSwaras("  S R1 G3  M1 P D1 N3 S' ");
  ASSERT_TRUE(line.Ok());
  EXPECT_EQ(FormatSwaras(line.Value()), "S R1 G3 M1 P D1 N3 S'");
}

TEST(SwaraNotation, RefusesWhatIsNotASwaraSayingWhy) {
  // The cases fail for different reasons, and each message must name its own. "P2'" shows that the
  // number is still noticed when a mark follows, and "S'," that raising and lowering cannot be
  // combined.
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"X", "not a swara"},      {"R", "needs its number"},  {"G4", "not one of the sixteen"},
      {"S1", "takes no number"}, {"P2'", "takes no number"}, {"S',", "mixes"},
      {"N3'''", "more than 2"},  {"R2.", "not a swara"},     {"", "empty"},
  };
  for (const Case& c : cases) {
    const Outcome<Swara> s = ParseSwara(c.text);
    EXPECT_FALSE(s.Ok()) << c.text;
    EXPECT_NE(s.Error().find(c.says), std::string::npos) << c.text << ": " << s.Error();
  }
  EXPECT_FALSE(ParseSwaras("   ").Ok());
  const Outcome<std::vector<Swara>> bad = ParseSwaras("S R2 Q P");
  ASSERT_FALSE(bad.Ok());
  // The message quotes the word that failed, so it can be found in a longer line.
  EXPECT_NE(bad.Error().find("\"Q\""), std::string::npos) << bad.Error();
}

}  // namespace
}  // namespace nadavex::music
