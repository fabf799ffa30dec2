// Talas: the suladi talas in any jati (Adi is chatushra jati triputa), the
// chapu talas counted in groups, and what the hand does on every beat.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "music/outcome.h"

namespace nadavex::music {

// The jati: a laghu's beats.
enum class Jati { kTisra = 3, kChatushra = 4, kKhanda = 5, kMisra = 7, kSankeerna = 9 };

// A laghu (a clap and jati - 1 finger counts), a drutam (a clap and a wave),
// an anudrutam (a clap).
enum class Anga { kLaghu, kDrutam, kAnudrutam };

enum class Suladi { kDhruva, kMatya, kRupaka, kJhampa, kTriputa, kAta, kEka };

enum class BeatAction {
  kClap,
  kFingerCount,  // finger 1 (little) onwards
  kWave,
  kGroupBeat,  // a chapu beat after its group's first: kept, not shown by a gesture
};

struct TalaBeat {
  BeatAction action = BeatAction::kClap;
  int finger = 0;  // kFingerCount: 1 little, 2 ring, 3 middle, 4 index, 5 thumb, 6 little...
  int part = 0;    // the anga (or chapu group) the beat belongs to
  bool partStart = false;  // the first beat of its anga or group
};

struct Tala {
  std::string id;          // "adi", "triputa-tisra", "misra-chapu"
  std::string name;        // "Adi", "Tisra jati Triputa", "Misra Chapu"
  std::vector<int> parts;  // beats of each anga or group, in order
  std::vector<TalaBeat> beats;

  int BeatCount() const { return static_cast<int>(beats.size()); }
};

int BeatsOf(Anga anga, Jati jati);
// "Tisra", "Chatushra"...
const char* JatiName(Jati jati);
// "Dhruva"...
const char* SuladiName(Suladi tala);
// The angas of a suladi tala: Dhruva is laghu, drutam, laghu, laghu.
std::vector<Anga> AngasOf(Suladi tala);
// The usual jati of a suladi tala in the seven alankarams.
Jati AlankaramJati(Suladi tala);

Tala SuladiTala(Suladi tala, Jati jati);
Tala AdiTala();      // chatushra jati triputa: 8 beats
Tala RupakaTala();   // chatushra jati rupaka: drutam, laghu; 6 beats
Tala MisraChapu();   // groups 3 + 2 + 2
Tala KhandaChapu();  // groups 2 + 3

// The finger's name for a count: "little", "ring", "middle", "index", "thumb",
// then again from the little finger.
const char* FingerName(int finger);

// The talas by id: "adi", "rupaka", "misra-chapu", "khanda-chapu" and every
// suladi tala in every jati as "<tala>-<jati>" ("ata-khanda").
Outcome<Tala> TalaById(std::string_view id);

// Swaras sung to a beat in speed 1, 2 or 3: 1, 2 or 4; none for another speed.
std::optional<int> SwarasPerBeat(int speed);

}  // namespace nadavex::music
