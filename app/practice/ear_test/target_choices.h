#pragma once

#include <string>
#include <vector>

#include "music/raga_catalog.h"
#include "practice/ear_test/round_target.h"

namespace nadavex {

// The ear test's choice of raga and target as the panel offers it: each
// entry a text to show and a key that names it in the settings.
struct EarTestChoice {
  std::string text;
  std::string key;

  bool operator==(const EarTestChoice&) const = default;
};

// The target keys besides the swaras' own (written as swara notation, "R1",
// "S'"): the main window's note, the default, and any swara of the raga.
inline constexpr const char* kMainWindowTargetKey = "main";
inline constexpr const char* kAnySwaraTargetKey = "any";
// The raga the ear test offers first: its swaras include the main window's.
inline constexpr const char* kDefaultEarTestRaga = "Shankarabharanam";

// "Mayamalavagowla, 15", "Kalyani (Mechakalyani), 65", "Mohanam, janya of 28".
std::string RagaChoiceText(const music::Raga& raga);
// Every raga of the catalogue by its text, without regard to case; the key
// is the raga's own name.
std::vector<EarTestChoice> RagaChoices(const music::RagaCatalog& catalog);

// The main window's note, any swara of the raga, then each of its targets.
std::vector<EarTestChoice> TargetChoices(const music::Raga& raga);
// The targets the session draws from for the target `key`: none for the
// main window's note (and for a key the raga does not offer), every target
// of the raga for any swara, else the one swara.
std::vector<RoundTarget> TargetsOfChoice(const music::Raga& raga, const std::string& key);
// Whether `key` names an entry of TargetChoices(raga).
bool OffersTarget(const music::Raga& raga, const std::string& key);

// "R1, shuddha rishabham, 16/15, in Mayamalavagowla"; "pa: P, panchamam, 3/2".
std::string TargetText(const RoundTarget& target);

}  // namespace nadavex
