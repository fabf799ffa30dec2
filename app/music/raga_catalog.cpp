/*
 * Builds the list of ragas once, in the constructor, and answers lookups from it by number, by
 * name or by nearness of name. Melakartas are computed and come first, so that number - 1 is the
 * index; janya ragas are parsed from text and appended. Name lookups compare match keys, not
 * spellings, and a failed one falls back on edit distance to suggest names. The free functions
 * work on a single raga: its set of swaras, the check of a phrase against that set, and its line
 * in the list.
 */
#include "music/raga_catalog.h"

#include <algorithm>
#include <stdexcept>

#include "music/janya_ragas.h"
#include "music/melakartas.h"
#include "music/raga_names.h"

namespace nadavex::music {
namespace {

// The janya data is the program's own: a text it cannot read is a fault in
// the program, found by its tests.
std::vector<Swara> ReadLine(const char* text) {
  // ParseSwaras refuses an empty text, yet an empty foreign field is valid data, so it is answered
  // before parsing.
  if (*text == '\0') return {};
  Outcome<std::vector<Swara>> line = ParseSwaras(text);
  if (!line.Ok()) throw std::logic_error("raga data: " + line.Error());
  return std::move(line.Value());
}

Raga MelakartaRaga(int number) {
  Raga raga;
  raga.name = MelakartaName(number);
  raga.number = number;
  raga.parent = number;
  const std::array<Swara, 7> scale = MelakartaScale(number);
  raga.arohana.assign(scale.begin(), scale.end());
  // MelakartaScale stops at N; name index 0 in octave 1 adds the upper Sa, so the reversed line
  // below starts from S'.
  raga.arohana.push_back({0, 1});
  raga.avarohana.assign(raga.arohana.rbegin(), raga.arohana.rend());
  return raga;
}

// All names of a raga, its own first.
std::vector<std::string> NamesOf(const Raga& raga) {
  std::vector<std::string> names{raga.name};
  names.insert(names.end(), raga.commonNames.begin(), raga.commonNames.end());
  return names;
}

}  // namespace

std::vector<Swara> SwarasOf(const Raga& raga) {
  std::vector<Swara> swaras;
  for (const auto* line : {&raga.arohana, &raga.avarohana}) {
    for (const Swara& s : *line) {
      // The octave is cleared so that S and S' count once; names are compared, not positions, so
      // R3 and G2 would both stay.
      const Swara plain{s.name, 0};
      if (std::find(swaras.begin(), swaras.end(), plain) == swaras.end()) swaras.push_back(plain);
    }
  }
  std::sort(swaras.begin(), swaras.end(), [](const Swara& a, const Swara& b) {
    return PositionOf(a) != PositionOf(b) ? PositionOf(a) < PositionOf(b) : a.name < b.name;
  });
  return swaras;
}

Outcome<std::vector<Swara>> ParsePhraseInRaga(std::string_view text, const Raga& raga) {
  Outcome<std::vector<Swara>> phrase = ParseSwaras(text);
  if (!phrase.Ok()) return phrase;
  const std::vector<Swara> own = SwarasOf(raga);
  for (const Swara& s : phrase.Value()) {
    const Swara plain{s.name, 0};
    if (std::find(own.begin(), own.end(), plain) != own.end()) continue;
    std::string message = FormatSwara(s) + " is not a swara of " + raga.name;
    for (const Swara& o : own) {
      // For R2 in Kanakangi, whose G1 also has position 2, the message ends "(it has G1 on that
      // place)".
      if (PositionOf(o) == PositionOf(s))
        message += " (it has " + FormatSwara(o) + " on that place)";
    }
    return Outcome<std::vector<Swara>>::Refused(message);
  }
  return phrase;
}

std::string RagaListLine(const Raga& raga) {
  const std::string number =
      raga.IsMelakarta() ? std::to_string(raga.number) : "j" + std::to_string(raga.parent);
  return number + '\t' + raga.name + '\t' + FormatSwaras(raga.arohana) + '\t' +
         FormatSwaras(raga.avarohana);
}

RagaCatalog::RagaCatalog() {
  for (int n = 1; n <= kMelakartaCount; ++n) ragas_.push_back(MelakartaRaga(n));
  for (const CommonName& common : MelakartaCommonNames()) {
    ragas_.at(static_cast<std::size_t>(common.melakarta - 1)).commonNames.emplace_back(common.name);
  }
  std::vector<Raga> janyas;
  for (const JanyaRagaText& text : JanyaRagaTexts()) {
    Raga raga;
    raga.name = text.name;
    raga.parent = text.parent;
    raga.arohana = ReadLine(text.arohana);
    raga.avarohana = ReadLine(text.avarohana);
    raga.foreign = ReadLine(text.foreign);
    janyas.push_back(std::move(raga));
  }
  // Stable, so janyas of one parent keep their data order; sorting them apart leaves the
  // melakartas at their indexes.
  std::stable_sort(janyas.begin(), janyas.end(),
                   [](const Raga& a, const Raga& b) { return a.parent < b.parent; });
  ragas_.insert(ragas_.end(), janyas.begin(), janyas.end());
}

const Raga& RagaCatalog::Melakarta(int number) const {
  if (number < 1 || number > kMelakartaCount)
    throw std::out_of_range("no melakarta of that number");
  return ragas_[static_cast<std::size_t>(number - 1)];
}

Outcome<const Raga*> RagaCatalog::Find(std::string_view name) const {
  const std::string key = RagaMatchKey(name);
  // A name without letters has an empty key and goes straight to the refusal.
  if (!key.empty()) {
    for (const Raga& raga : ragas_) {
      for (const std::string& n : NamesOf(raga)) {
        // The pointer aims into ragas_, which the constructor alone fills. The first match wins,
        // so a melakarta comes before a janya raga of equal key.
        if (RagaMatchKey(n) == key) return Outcome<const Raga*>::Of(&raga);
      }
    }
  }
  const std::vector<std::string> nearest = NearestNames(name, 3);
  std::string message = "no raga is named \"" + std::string(name) + "\"";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    // Three names read "A, B and C"; testing for the first before the last keeps "and" away from a
    // single name.
    message += i == 0 ? "; the nearest names are " : (i + 1 == nearest.size() ? " and " : ", ");
    message += nearest[i];
  }
  return Outcome<const Raga*>::Refused(message);
}

std::vector<std::string> RagaCatalog::NearestNames(std::string_view name, std::size_t count) const {
  const std::string key = RagaMatchKey(name);
  struct Candidate {
    int distance;
    std::string name;
  };
  std::vector<Candidate> candidates;
  for (const Raga& raga : ragas_) {
    for (const std::string& n : NamesOf(raga)) {
      // Distance is taken between keys, so spellings that share a key cost nothing, but the name
      // is kept as written for the message.
      candidates.push_back({EditDistance(key, RagaMatchKey(n)), n});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < candidates.size() && names.size() < count; ++i) {
    names.push_back(candidates[i].name);
  }
  return names;
}

}  // namespace nadavex::music
