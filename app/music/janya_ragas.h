// Common janya ragas as data, and the common names of some melakartas.
#pragma once

#include <span>

namespace nadavex::music {

// A janya raga as written: its parent melakarta, its arohana and avarohana
// in swara notation (varja: swaras left out; vakra: the line turns back),
// and for a bhashanga raga the swaras it takes from outside its parent.
struct JanyaRagaText {
  const char* name;
  int parent;
  const char* arohana;
  const char* avarohana;
  const char* foreign;  // "" for a raga inside its parent
};
std::span<const JanyaRagaText> JanyaRagaTexts();

// A name a melakarta is commonly known by: Kalyani for 65.
struct CommonName {
  const char* name;
  int melakarta;
};
std::span<const CommonName> MelakartaCommonNames();

}  // namespace nadavex::music
