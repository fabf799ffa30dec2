/*
 * Builds the texts and keys for choosing a raga and a target, and turns a chosen key back into
 * targets. TargetChoices and TargetsOfChoice both read RagaTargets, so a swara key that was listed
 * for a raga resolves for that same raga. The functions share no state.
 */
#include "practice/ear_test/target_choices.h"

#include <algorithm>
#include <cctype>

namespace nadavex {

namespace {

// tolower is undefined for negative values other than EOF, so bytes above 127 must pass through
// unsigned char.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string RatioText(const RoundTarget& target) {
  return std::to_string(target.num) + "/" + std::to_string(target.den);
}

}  // namespace

std::string RagaChoiceText(const music::Raga& raga) {
  if (!raga.IsMelakarta()) return raga.name + ", janya of " + std::to_string(raga.parent);
  std::string text =
      raga.commonNames.empty() ? raga.name : raga.commonNames.front() + " (" + raga.name + ")";
  return text + ", " + std::to_string(raga.number);
}

std::vector<EarTestChoice> RagaChoices(const music::RagaCatalog& catalog) {
  std::vector<EarTestChoice> choices;
  for (const music::Raga& raga : catalog.All()) {
    choices.push_back({RagaChoiceText(raga), raga.name});
  }
  // The sort is stable, so texts that differ only in case keep their catalogue order.
  std::stable_sort(choices.begin(), choices.end(),
                   [](const EarTestChoice& a, const EarTestChoice& b) {
                     return Lowered(a.text) < Lowered(b.text);
                   });
  return choices;
}

std::vector<EarTestChoice> TargetChoices(const music::Raga& raga) {
  std::vector<EarTestChoice> choices = {
      {"Main window's note", kMainWindowTargetKey},
      {"Any swara of the raga, at random", kAnySwaraTargetKey},
  };
  for (const RoundTarget& target : RagaTargets(raga)) {
    choices.push_back({target.swara + " " + target.fullName, target.swara});
  }
  return choices;
}

// The main window's key gets no branch of its own: it matches no swara and ends in the empty
// result, just as an unknown key does.
std::vector<RoundTarget> TargetsOfChoice(const music::Raga& raga, const std::string& key) {
  std::vector<RoundTarget> targets = RagaTargets(raga);
  if (key == kAnySwaraTargetKey) return targets;
  const auto named = std::find_if(targets.begin(), targets.end(),
                                  [&](const RoundTarget& t) { return t.swara == key; });
  if (named == targets.end()) return {};
  return {*named};
}

// The main window's key has to be tested first, because TargetsOfChoice answers it with an empty
// list, which here would mean not offered.
bool OffersTarget(const music::Raga& raga, const std::string& key) {
  return key == kMainWindowTargetKey || !TargetsOfChoice(raga, key).empty();
}

std::string TargetText(const RoundTarget& target) {
  // An empty raga selects the form that starts with the target's own name and leaves out the raga.
  if (target.raga.empty()) {
    return target.name + ": " + target.swara + ", " + target.fullName + ", " + RatioText(target);
  }
  return target.swara + ", " + target.fullName + ", " + RatioText(target) + ", in " + target.raga;
}

}  // namespace nadavex
