/*
 * Builds talas as a list of part lengths plus one entry per beat saying what the hand does. A
 * suladi tala is assembled anga by anga from its pattern and a jati, while the chapu talas come
 * straight from group sizes. Adi and Rupaka are built the same way as the suladi talas and then
 * given a short id and name. Lookup by id builds the candidates afresh and compares their ids, so
 * no table of talas has to be kept in step.
 */
#include "music/talas.h"

#include <array>
#include <cctype>

namespace nadavex::music {
namespace {

constexpr std::array<Jati, 5> kJatis = {Jati::kTisra, Jati::kChatushra, Jati::kKhanda, Jati::kMisra,
                                        Jati::kSankeerna};
constexpr std::array<Suladi, 7> kSuladis = {Suladi::kDhruva, Suladi::kMatya,   Suladi::kRupaka,
                                            Suladi::kJhampa, Suladi::kTriputa, Suladi::kAta,
                                            Suladi::kEka};

std::string Lower(std::string text) {
  // Through unsigned char, because tolower is undefined for a negative char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The beats of one anga, as part `part` of its tala.
void AddAnga(Tala& tala, Anga anga, Jati jati) {
  // The index is read before the push, so the first anga is part 0.
  const int part = static_cast<int>(tala.parts.size());
  const int beats = BeatsOf(anga, jati);
  tala.parts.push_back(beats);
  // An anudrutam ends with this clap. A chatushra laghu goes on with fingers 1 to 3, giving its 4
  // beats.
  tala.beats.push_back({BeatAction::kClap, 0, part, true});
  if (anga == Anga::kDrutam) {
    tala.beats.push_back({BeatAction::kWave, 0, part, false});
  } else if (anga == Anga::kLaghu) {
    for (int finger = 1; finger < beats; ++finger) {
      tala.beats.push_back({BeatAction::kFingerCount, finger, part, false});
    }
  }
}

// Groups must be at least 1: the opening clap is added whatever the size, so a zero would leave
// more beats than the parts add up to. Groups 3, 2, 2 give 7 beats, with claps on beats 0, 3 and
// 5.
Tala Chapu(std::string id, std::string name, const std::vector<int>& groups) {
  Tala tala{std::move(id), std::move(name), {}, {}};
  for (int g : groups) {
    const int part = static_cast<int>(tala.parts.size());
    tala.parts.push_back(g);
    tala.beats.push_back({BeatAction::kClap, 0, part, true});
    for (int b = 1; b < g; ++b) tala.beats.push_back({BeatAction::kGroupBeat, 0, part, false});
  }
  return tala;
}

}  // namespace

int BeatsOf(Anga anga, Jati jati) {
  switch (anga) {
    case Anga::kLaghu:
      // The enumerator's value is the beat count, so renumbering Jati would change the length of
      // every laghu.
      return static_cast<int>(jati);
    case Anga::kDrutam:
      return 2;
    case Anga::kAnudrutam:
      break;
  }
  return 1;
}

const char* JatiName(Jati jati) {
  switch (jati) {
    case Jati::kTisra:
      return "Tisra";
    case Jati::kChatushra:
      return "Chatushra";
    case Jati::kKhanda:
      return "Khanda";
    case Jati::kMisra:
      return "Misra";
    case Jati::kSankeerna:
      break;
  }
  return "Sankeerna";
}

const char* SuladiName(Suladi tala) {
  switch (tala) {
    case Suladi::kDhruva:
      return "Dhruva";
    case Suladi::kMatya:
      return "Matya";
    case Suladi::kRupaka:
      return "Rupaka";
    case Suladi::kJhampa:
      return "Jhampa";
    case Suladi::kTriputa:
      return "Triputa";
    case Suladi::kAta:
      return "Ata";
    case Suladi::kEka:
      break;
  }
  return "Eka";
}

std::vector<Anga> AngasOf(Suladi tala) {
  using enum Anga;
  switch (tala) {
    case Suladi::kDhruva:
      return {kLaghu, kDrutam, kLaghu, kLaghu};
    case Suladi::kMatya:
      return {kLaghu, kDrutam, kLaghu};
    case Suladi::kRupaka:
      return {kDrutam, kLaghu};
    case Suladi::kJhampa:
      return {kLaghu, kAnudrutam, kDrutam};
    case Suladi::kTriputa:
      return {kLaghu, kDrutam, kDrutam};
    case Suladi::kAta:
      return {kLaghu, kLaghu, kDrutam, kDrutam};
    case Suladi::kEka:
      break;
  }
  return {kLaghu};
}

Jati AlankaramJati(Suladi tala) {
  switch (tala) {
    case Suladi::kJhampa:
      return Jati::kMisra;
    case Suladi::kTriputa:
      return Jati::kTisra;
    case Suladi::kAta:
      return Jati::kKhanda;
    default:
      return Jati::kChatushra;
  }
}

// Ids are made from the display names, so respelling a name also changes the id that TalaById
// accepts. Ata in khanda jati becomes "ata-khanda" with parts 5, 5, 2, 2, which is 14 beats.
Tala SuladiTala(Suladi tala, Jati jati) {
  Tala t;
  t.id = Lower(SuladiName(tala)) + "-" + Lower(JatiName(jati));
  t.name = std::string(JatiName(jati)) + " jati " + SuladiName(tala);
  for (Anga anga : AngasOf(tala)) AddAnga(t, anga, jati);
  return t;
}

Tala AdiTala() {
  // The same beats stay reachable as "triputa-chatushra", since only this copy is renamed.
  Tala t = SuladiTala(Suladi::kTriputa, Jati::kChatushra);
  t.id = "adi";
  t.name = "Adi";
  return t;
}

Tala RupakaTala() {
  Tala t = SuladiTala(Suladi::kRupaka, Jati::kChatushra);
  t.id = "rupaka";
  t.name = "Rupaka";
  return t;
}

Tala MisraChapu() {
  return Chapu("misra-chapu", "Misra Chapu", {3, 2, 2});
}

Tala KhandaChapu() {
  return Chapu("khanda-chapu", "Khanda Chapu", {2, 3});
}

const char* FingerName(int finger) {
  constexpr std::array<const char*, 5> kFingers = {"little", "ring", "middle", "index", "thumb"};
  // A clap or wave carries finger 0 and gets no name; without this check the index would turn
  // negative and wrap to a huge one.
  if (finger < 1) return "";
  // The ninth beat of a sankeerna laghu is finger 8: (8 - 1) % 5 = 2, the middle finger again.
  return kFingers[static_cast<std::size_t>((finger - 1) % 5)];
}

// The match is exact and case-sensitive, and an id that fits nothing is refused with the id quoted
// in the message.
Outcome<Tala> TalaById(std::string_view id) {
  for (Tala t : {AdiTala(), RupakaTala(), MisraChapu(), KhandaChapu()}) {
    if (t.id == id) return Outcome<Tala>::Of(std::move(t));
  }
  for (Suladi s : kSuladis) {
    for (Jati j : kJatis) {
      Tala t = SuladiTala(s, j);
      if (t.id == id) return Outcome<Tala>::Of(std::move(t));
    }
  }
  return Outcome<Tala>::Refused("no tala is called \"" + std::string(id) + "\"");
}

std::optional<int> SwarasPerBeat(int speed) {
  switch (speed) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 4;
    default:
      return std::nullopt;
  }
}

}  // namespace nadavex::music
