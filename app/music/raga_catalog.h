// Every raga the program knows: the 72 melakartas by number, then the janya
// ragas, found by name in any of the usual spellings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "music/outcome.h"
#include "music/swara_notation.h"

namespace nadavex::music {

struct Raga {
  std::string name;
  int number = 0;  // 1 to 72 for a melakarta, 0 for a janya raga
  int parent = 0;  // the melakarta it comes from (a melakarta's own number)
  std::vector<Swara> arohana;
  std::vector<Swara> avarohana;
  std::vector<Swara> foreign;            // a bhashanga raga's swaras from outside its parent
  std::vector<std::string> commonNames;  // Kalyani for Mechakalyani

  bool IsMelakarta() const { return number != 0; }
};

// The raga's swaras without octave, each once, from S upwards in position
// order (R2 before G3; a name's order breaks a tie of position).
std::vector<Swara> SwarasOf(const Raga& raga);

// A phrase in swara notation whose every swara is one of the raga's (in any
// octave). Refused naming the first swara that is not, and the raga's swara
// on the same place if it has one under another name (R2 for G1).
Outcome<std::vector<Swara>> ParsePhraseInRaga(std::string_view text, const Raga& raga);

// One line of the raga list:
// "15<TAB>Mayamalavagowla<TAB>S R1 G3 M1 P D1 N3 S'<TAB>S' N3 D1 P M1 G3 R1 S"
// for a melakarta, "j15<TAB>Saveri<TAB>..." for a janya raga of 15.
std::string RagaListLine(const Raga& raga);

class RagaCatalog {
 public:
  // Builds the melakartas by their rule and reads the janya ragas' data.
  RagaCatalog();

  // The melakartas 1 to 72, then the janya ragas by parent and in their
  // data's order.
  const std::vector<Raga>& All() const { return ragas_; }
  // Melakarta `number` (1 to 72).
  const Raga& Melakarta(int number) const;

  // The raga whose name or common name matches `name` (see RagaMatchKey);
  // refused with the nearest names listed. The raga lives as long as the
  // catalogue.
  Outcome<const Raga*> Find(std::string_view name) const;
  // Up to `count` names nearest to `name`, nearest first.
  std::vector<std::string> NearestNames(std::string_view name, std::size_t count) const;

 private:
  std::vector<Raga> ragas_;
};

}  // namespace nadavex::music
