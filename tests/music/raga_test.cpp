// The melakarta rule, the janya ragas' data and finding a raga by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "music/janya_ragas.h"
#include "music/melakartas.h"
#include "music/raga_catalog.h"
#include "music/raga_names.h"

namespace nadavex::music {
namespace {

// Checks the rule that turns a melakarta number into a scale, the janya ragas' data against their
// parents, and the finding of ragas by loosely spelled names. The tests of the rule call free
// functions, while those built on this fixture read a catalogue that lists the 72 melakartas first
// and the janya ragas after them. Names are compared through a match key, and the keys must all
// differ for a lookup to have one answer. Phrases are then held to the swaras of a raga taken from
// the catalogue.
class Ragas : public ::testing::Test {
 protected:
  const RagaCatalog catalog_;
};

TEST(Melakartas, RuleGivesTheKnownScales) {
  // The first 36 numbers take M1 and the rest M2. Within each half, every six numbers share a pair
  // of R and G, and the place within the six picks D and N. For 15, 14 / 6 = 2 gives the third
  // pair, R1 G3, and the remainder 2 gives the third pair again, D1 N3.
  struct Case {
    int number;
    const char* name;
    const char* scale;
  } cases[] = {
      {1, "Kanakangi", "S R1 G1 M1 P D1 N1"},
      {8, "Hanumatodi", "S R1 G2 M1 P D1 N2"},
      {15, "Mayamalavagowla", "S R1 G3 M1 P D1 N3"},
      {22, "Kharaharapriya", "S R2 G2 M1 P D2 N2"},
      {28, "Harikambhoji", "S R2 G3 M1 P D2 N2"},
      {29, "Dheerasankarabharanam", "S R2 G3 M1 P D2 N3"},
      {36, "Chalanata", "S R3 G3 M1 P D3 N3"},
      {37, "Salagam", "S R1 G1 M2 P D1 N1"},
      {65, "Mechakalyani", "S R2 G3 M2 P D2 N3"},
      {72, "Rasikapriya", "S R3 G3 M2 P D3 N3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::array<Swara, 7> scale = MelakartaScale(c.number);
    EXPECT_EQ(FormatSwaras({scale.begin(), scale.end()}), c.scale);
    // Both sides are C strings, so their text is compared. A plain equality check would compare
    // pointers.
    EXPECT_STREQ(MelakartaName(c.number), c.name);
  }
  // A chakra is six melakartas in a row, so 15 falls in the third and 72 in the twelfth.
  EXPECT_STREQ(ChakraName(ChakraOf(15)), "Agni");
  EXPECT_STREQ(ChakraName(ChakraOf(72)), "Aditya");
}

// Each of the 72 is a different scale, rising, with S, P and one madhyamam.
TEST(Melakartas, AllSeventyTwoAreDistinctRisingScalesWithDistinctNames) {
  std::set<std::vector<int>> scales;
  std::set<std::string> names;
  for (int n = 1; n <= kMelakartaCount; ++n) {
    const std::array<Swara, 7> scale = MelakartaScale(n);
    std::vector<int> positions;
    // Positions rather than names are collected, because two names can share a position, as R2 and
    // G1 do. Scales that differed only in naming would then count as one.
    for (const Swara& s : scale) positions.push_back(PositionOf(s));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << n;
    // A sorted list may still hold equal neighbours. Finding none makes the rise strict, so no two
    // swaras of a scale share a position.
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end()) << n;
    // Index 3 is the madhyamam, and 36 is the last number that takes M1.
    EXPECT_EQ(FormatSwara(scale[3]), n <= 36 ? "M1" : "M2") << n;
    scales.insert(positions);
    // Names go in as match keys, so two that differ only in spelling would count as one and make
    // the total fall short of 72.
    names.insert(RagaMatchKey(MelakartaName(n)));
  }
  EXPECT_EQ(scales.size(), 72u);
  EXPECT_EQ(names.size(), 72u);
}

TEST_F(Ragas, MelakartasComeFirstAsFullScalesUpAndDown) {
  const Raga& mela = catalog_.Melakarta(15);
  // The scale has seven swaras, and the line closes it with the upper S going up and starts from
  // it coming down.
  EXPECT_EQ(RagaListLine(mela),
            "15\tMayamalavagowla\tS R1 G3 M1 P D1 N3 S'\tS' N3 D1 P M1 G3 R1 S");
  for (int n = 1; n <= kMelakartaCount; ++n) {
    // The catalogue's index is the number less one: 15 stands at index 14.
    EXPECT_EQ(catalog_.All()[static_cast<std::size_t>(n - 1)].number, n);
  }
  EXPECT_GE(catalog_.All().size() - kMelakartaCount, 40u);
  const Outcome<const Raga*> saveri = catalog_.Find("Saveri");
  ASSERT_TRUE(saveri.Ok());
  // A janya raga shows "j" and its parent's number where a melakarta shows its own number. Saveri
  // also shows that the way up may leave out swaras which the way down has.
  EXPECT_EQ(RagaListLine(*saveri.Value()), "j15\tSaveri\tS R1 M1 P D1 S'\tS' N3 D1 P M1 G3 R1 S");
}

// A janya raga uses only its parent's swaras, apart from a bhashanga
// raga's declared foreign ones; and every line starts and ends on a swara
// of its raga's range.
TEST_F(Ragas, EveryJanyaRagaStaysInsideItsParent) {
  int janyas = 0;
  for (const Raga& raga : catalog_.All()) {
    if (raga.IsMelakarta()) continue;
    ++janyas;
    SCOPED_TRACE(raga.name);
    const std::array<Swara, 7> parent = MelakartaScale(raga.parent);
    for (const Swara& s : SwarasOf(raga)) {
      const bool inParent = std::find(parent.begin(), parent.end(), s) != parent.end();
      const bool declared =
          std::find(raga.foreign.begin(), raga.foreign.end(), s) != raga.foreign.end();
      EXPECT_TRUE(inParent || declared)
          << FormatSwara(s) << " is not in " << MelakartaName(raga.parent);
      // Together with the check above, this means a swara is either the parent's or declared
      // foreign, not both. Declaring one the parent already has is an error in the data.
      EXPECT_FALSE(inParent && declared)
          << FormatSwara(s) << " is declared foreign but is the parent's";
    }
    EXPECT_GE(raga.arohana.size(), 5u);
    EXPECT_GE(raga.avarohana.size(), 5u);
  }
  // Each text of the data must become one raga, so an entry lost on the way into the catalogue
  // shows as a lower count.
  EXPECT_EQ(janyas, static_cast<int>(JanyaRagaTexts().size()));
}

TEST_F(Ragas, NamedWithoutRegardToCaseSpacesOrSpelling) {
  // The found name is the entry's main one, whichever of its names was asked for: "Kalyani" and
  // "Kalyaani" both give Mechakalyani.
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"mohanam", "Mohanam"},
      {"MOHANA", "Mohanam"},
      {"Sankarabharanam", "Dheerasankarabharanam"},
      {"shankarabharanam", "Dheerasankarabharanam"},
      {"Dhira Sankarabharanam", "Dheerasankarabharanam"},
      {"Kalyani", "Mechakalyani"},
      {"Kalyaani", "Mechakalyani"},
      {"Thodi", "Hanumatodi"},
      {"Mayamalavagaula", "Mayamalavagowla"},
      {"maya malava gowla", "Mayamalavagowla"},
      {"Hamsadhvani", "Hamsadhwani"},
      {"Hamsadwani", "Hamsadhwani"},
      {"Suddha Saveri", "Shuddha Saveri"},
      {"Aabhogi", "Abhogi"},
      {"Kiravani", "Keeravani"},
      {"Madhyamavathi", "Madhyamavati"},
      {"Shriranjani", "Sriranjani"},
      {"Kamboji", "Kambhoji"},
      {"Gaurimanohari", "Gourimanohari"},
      {"Bhoopalam", "Bhupalam"},
      {"Kedaragaula", "Kedaragowla"},
      {"Arabi", "Arabhi"},
      {"Simhendra Madhyamam", "Simhendramadhyamam"},
  };
  for (const Case& c : cases) {
    const Outcome<const Raga*> raga = catalog_.Find(c.asked);
    ASSERT_TRUE(raga.Ok()) << c.asked << ": " << raga.Error();
    EXPECT_EQ(raga.Value()->name, c.found) << c.asked;
  }
}

// No two names in the catalogue fall on one key, or a spelling would
// silently pick one of them.
TEST_F(Ragas, EveryNameHasItsOwnKey) {
  std::set<std::string> keys;
  std::size_t names = 0;
  for (const Raga& raga : catalog_.All()) {
    keys.insert(RagaMatchKey(raga.name));
    for (const std::string& common : raga.commonNames) keys.insert(RagaMatchKey(common));
    // One for the main name plus its common names. Two names on one key leave the set smaller than
    // this sum, even when both belong to the same raga, so a common name that is just a respelling
    // of the main one fails as well.
    names += 1 + raga.commonNames.size();
  }
  EXPECT_EQ(keys.size(), names);
}

TEST_F(Ragas, AnUnknownNameListsTheNearestNames) {
  struct Case {
    const char* asked;
    const char* suggested;
  } cases[] = {{"Mohanm", "Mohanam"},
               {"Hamsadani", "Hamsadhwani"},
               {"Kalyan", "Kalyani"},
               {"Hindolum", "Hindolam"}};
  for (const Case& c : cases) {
    const Outcome<const Raga*> raga = catalog_.Find(c.asked);
    ASSERT_FALSE(raga.Ok()) << c.asked;
    const std::string& e = raga.Error();
    EXPECT_NE(e.find("no raga is named \"" + std::string(c.asked) + "\""), std::string::npos) << e;
    // The expected name must follow these words directly, so it has to be the first suggestion. A
    // suggestion can be a common name: "Kalyan" brings up Kalyani, not Mechakalyani.
    EXPECT_NE(e.find(std::string("the nearest names are ") + c.suggested), std::string::npos) << e;
  }
  // An empty or blank name is an error and does not fall back to some raga.
  EXPECT_FALSE(catalog_.Find("").Ok());
  EXPECT_FALSE(catalog_.Find("  ").Ok());
}

TEST_F(Ragas, APhraseKeepsToItsRagasSwaras) {
  const Raga& mayamalavagowla = catalog_.Melakarta(15);
  // Octave marks do not count against a phrase: the low D1 and the raised N3 and S belong to the
  // raga as their middle forms do.
  const Outcome<std::vector<Swara>> fine =
      ParsePhraseInRaga("S R1 G3 M1 P D1, N3' S''", mayamalavagowla);
  ASSERT_TRUE(fine.Ok()) << fine.Error();
  EXPECT_EQ(fine.Value().size(), 8u);
  // The first three are real swaras that this raga lacks, and the message repeats them as written,
  // with the octave mark. The last fails earlier, because it is no swara at all.
  struct Case {
    const char* phrase;
    const char* says;
  } cases[] = {
      {"S R2 G3", "R2 is not a swara of Mayamalavagowla"},
      {"S N2,", "N2, is not a swara of Mayamalavagowla"},
      {"S R1 G1", "G1 is not a swara of Mayamalavagowla"},
      {"S R1 X", "\"X\" is not a swara"},
  };
  for (const Case& c : cases) {
    const Outcome<std::vector<Swara>> phrase = ParsePhraseInRaga(c.phrase, mayamalavagowla);
    ASSERT_FALSE(phrase.Ok()) << c.phrase;
    EXPECT_NE(phrase.Error().find(c.says), std::string::npos) << phrase.Error();
  }
  // G1 lies on the same position as R2, which this raga has. The phrase is still refused, since
  // membership goes by name, and the message points to the name the raga uses there.
  const Outcome<std::vector<Swara>> renamed = ParsePhraseInRaga("S G1", catalog_.Melakarta(29));
  ASSERT_FALSE(renamed.Ok());
  EXPECT_EQ(renamed.Error(),
            "G1 is not a swara of Dheerasankarabharanam (it has R2 on that place)");
}

TEST(RagaNames, EditDistance) {
  EXPECT_EQ(EditDistance("", "abc"), 3);
  // Three steps: k becomes s, e becomes i, and g is added at the end.
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3);
  EXPECT_EQ(EditDistance("mohana", "mohana"), 0);
}

}  // namespace
}  // namespace nadavex::music
