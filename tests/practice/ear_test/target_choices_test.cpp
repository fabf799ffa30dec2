/*
 * Checks what the ear test may ask for: the main window's four notes, or the swaras of a chosen
 * raga with the upper Sa. A stored key is turned into a list of targets, and the same keys stand
 * behind the entries offered for choosing, so the tests follow a key from the choice to the
 * targets and on to the full text shown for one. Ragas come from the real catalog, so the expected
 * ratios, names and order depend on its data.
 */
#include "practice/ear_test/target_choices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "practice/ear_test/round_target.h"

namespace nadavex {
namespace {

// Writes targets as "R2=9/8 G3=5/4", so one string comparison covers which swaras are there, their
// ratios and their order.
std::string Listed(const std::vector<RoundTarget>& targets) {
  std::string text;
  for (const RoundTarget& t : targets) {
    text += (text.empty() ? "" : " ") + t.swara + "=" + std::to_string(t.num) + "/" +
            std::to_string(t.den);
  }
  return text;
}

TEST(RoundTargets, TheMainWindowsNotesAreNamedAsItsLabelAndCarryTheirSwara) {
  struct Case {
    TargetNoteOption option;
    RoundTarget target;
  };
  const Case cases[] = {
      {TargetNoteOption::kGa, {5, 4, "ga", "G3", "antara gandharam", ""}},
      {TargetNoteOption::kMa, {4, 3, "ma", "M1", "shuddha madhyamam", ""}},
      {TargetNoteOption::kPa, {3, 2, "pa", "P", "panchamam", ""}},
      {TargetNoteOption::kUpperSa, {2, 1, "Sa", "S'", "tara shadjam", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainWindowTarget(c.option), c.target) << c.target.name;
    // The option is found by the value of the ratio and not by its terms: ga is asked for as 15/12
    // and still found as 5/4.
    EXPECT_EQ(MainWindowOptionOf(c.target.num * 3, c.target.den * 3), c.option);
  }
  EXPECT_EQ(MainWindowOptionOf(16, 15), std::nullopt);
}

// Each raga offers its swaras above Sa at their just ratios, and the upper Sa.
TEST(RoundTargets, ARagaOffersItsSwarasAboveSaAndTheUpperSa) {
  const music::RagaCatalog catalog;
  const struct {
    const char* raga;
    const char* targets;
  } cases[] = {
      {"Mayamalavagowla", "R1=16/15 G3=5/4 M1=4/3 P=3/2 D1=8/5 N3=15/8 S'=2/1"},
      {"Kalyani", "R2=9/8 G3=5/4 M2=45/32 P=3/2 D2=5/3 N3=15/8 S'=2/1"},
      {"Kanakangi", "R1=16/15 G1=9/8 M1=4/3 P=3/2 D1=8/5 N1=5/3 S'=2/1"},
      {"Rasikapriya", "R3=6/5 G3=5/4 M2=45/32 P=3/2 D3=16/9 N3=15/8 S'=2/1"},
      {"Mohanam", "R2=9/8 G3=5/4 P=3/2 D2=5/3 S'=2/1"},
      // A vakra raga's swaras once each, in position order.
      {"Sahana", "R2=9/8 G3=5/4 M1=4/3 P=3/2 D2=5/3 N2=16/9 S'=2/1"},
      // Bhairavi's foreign D2 besides its own D1.
      {"Bhairavi", "R2=9/8 G2=6/5 M1=4/3 P=3/2 D1=8/5 D2=5/3 N2=16/9 S'=2/1"},
  };
  for (const auto& c : cases) {
    const music::Raga& raga = *catalog.Find(c.raga).Value();
    const std::vector<RoundTarget> targets = RagaTargets(raga);
    EXPECT_EQ(Listed(targets), c.targets) << c.raga;
    for (const RoundTarget& t : targets) {
      // A raga's target carries the raga's name and is named as its swara, unlike the main
      // window's, where "ga" names the swara G3 and the raga is empty.
      EXPECT_EQ(t.raga, raga.name);
      EXPECT_EQ(t.name, t.swara);
    }
  }
}

TEST(TargetChoices, AKeyGivesTheMainWindowsNoteAnySwaraOrOne) {
  const music::RagaCatalog catalog;
  const music::Raga& kalyani = *catalog.Find("Kalyani").Value();
  const music::Raga& shankarabharanam = *catalog.Find(kDefaultEarTestRaga).Value();
  // An empty list has two meanings. This key is offered but leaves the note to the main window,
  // while M2 in Shankarabharanam below is not offered at all; OffersTarget tells the two apart.
  EXPECT_TRUE(TargetsOfChoice(kalyani, kMainWindowTargetKey).empty());
  EXPECT_EQ(TargetsOfChoice(kalyani, kAnySwaraTargetKey), RagaTargets(kalyani));
  EXPECT_EQ(Listed(TargetsOfChoice(kalyani, "M2")), "M2=45/32");
  EXPECT_TRUE(OffersTarget(kalyani, "M2"));
  EXPECT_FALSE(OffersTarget(shankarabharanam, "M2"));
  EXPECT_TRUE(TargetsOfChoice(shankarabharanam, "M2").empty());
  EXPECT_FALSE(OffersTarget(kalyani, "S")) << "Sa is the reference, not a target";
  EXPECT_FALSE(OffersTarget(kalyani, "nonsense"));
  EXPECT_TRUE(OffersTarget(kalyani, kMainWindowTargetKey));

  const std::vector<EarTestChoice> choices = TargetChoices(kalyani);
  // Two fixed entries come first, then Kalyani's seven targets R2 G3 M2 P D2 N3 S', which puts M2
  // at index 4 and S' at index 8.
  ASSERT_EQ(choices.size(), 9u);
  EXPECT_EQ(choices[0], (EarTestChoice{"Main window's note", kMainWindowTargetKey}));
  EXPECT_EQ(choices[1].key, kAnySwaraTargetKey);
  EXPECT_EQ(choices[4], (EarTestChoice{"M2 prati madhyamam", "M2"}));
  EXPECT_EQ(choices[8], (EarTestChoice{"S' tara shadjam", "S'"}));
}

TEST(TargetChoices, RagasAreListedByTheirCommonNamesInAlphabeticalOrder) {
  const music::RagaCatalog catalog;
  const std::vector<EarTestChoice> ragas = RagaChoices(catalog);
  EXPECT_EQ(ragas.size(), catalog.All().size());
  // Order is judged on lower-cased copies, so a capital inside a name does not move it. The cast
  // to unsigned char is needed because tolower is undefined for negative char values.
  EXPECT_TRUE(std::is_sorted(ragas.begin(), ragas.end(), [](const auto& a, const auto& b) {
    std::string x = a.text, y = b.text;
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x < y;
  }));
  const auto has = [&](const EarTestChoice& wanted) {
    return std::find(ragas.begin(), ragas.end(), wanted) != ragas.end();
  };
  EXPECT_TRUE(has({"Mayamalavagowla, 15", "Mayamalavagowla"}));
  // The text leads with the common name, which decides the place in the list, while the key is the
  // catalog's own name.
  EXPECT_TRUE(has({"Kalyani (Mechakalyani), 65", "Mechakalyani"}));
  EXPECT_TRUE(has({"Mohanam, janya of 28", "Mohanam"}));
}

TEST(TargetChoices, TheTargetIsNamedInFull) {
  const music::RagaCatalog catalog;
  // Taking the first element relies on R1 being one of this raga's swaras; for a swara it lacks
  // the list would be empty.
  EXPECT_EQ(TargetText(TargetsOfChoice(*catalog.Find("Mayamalavagowla").Value(), "R1")[0]),
            "R1, shuddha rishabham, 16/15, in Mayamalavagowla");
  // With no raga the text opens with the target's name and ends at the ratio.
  EXPECT_EQ(TargetText(MainWindowTarget(TargetNoteOption::kPa)), "pa: P, panchamam, 3/2");
}

}  // namespace
}  // namespace nadavex
