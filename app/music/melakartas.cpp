/*
 * Works out a melakarta's scale, name and chakra from its number alone. Numbers count from 1 and
 * the tables from 0, so each function subtracts one first; the order of the table rows therefore
 * carries the rule, and moving a row changes what a number means. The scale is put together from
 * one R/G pair, one D/N pair and the choice of M, then turned into Swara values by looking up the
 * names.
 */
#include "music/melakartas.h"

namespace nadavex::music {
namespace {

// Entry i names melakarta i + 1: Mayamalavagowla, the 15th, sits at index 14.
constexpr std::array<const char*, kMelakartaCount> kNames = {
    "Kanakangi",
    "Ratnangi",
    "Ganamurti",
    "Vanaspati",
    "Manavati",
    "Tanarupi",
    "Senavati",
    "Hanumatodi",
    "Dhenuka",
    "Natakapriya",
    "Kokilapriya",
    "Rupavati",
    "Gayakapriya",
    "Vakulabharanam",
    "Mayamalavagowla",
    "Chakravakam",
    "Suryakantam",
    "Hatakambari",
    "Jhankaradhwani",
    "Natabhairavi",
    "Keeravani",
    "Kharaharapriya",
    "Gourimanohari",
    "Varunapriya",
    "Mararanjani",
    "Charukesi",
    "Sarasangi",
    "Harikambhoji",
    "Dheerasankarabharanam",
    "Naganandini",
    "Yagapriya",
    "Ragavardhini",
    "Gangeyabhushani",
    "Vagadheeswari",
    "Shulini",
    "Chalanata",
    "Salagam",
    "Jalarnavam",
    "Jhalavarali",
    "Navaneetam",
    "Pavani",
    "Raghupriya",
    "Gavambhodi",
    "Bhavapriya",
    "Shubhapantuvarali",
    "Shadvidamargini",
    "Suvarnangi",
    "Divyamani",
    "Dhavalambari",
    "Namanarayani",
    "Kamavardhini",
    "Ramapriya",
    "Gamanashrama",
    "Vishwambari",
    "Shamalangi",
    "Shanmukhapriya",
    "Simhendramadhyamam",
    "Hemavati",
    "Dharmavati",
    "Neetimati",
    "Kantamani",
    "Rishabhapriya",
    "Latangi",
    "Vachaspati",
    "Mechakalyani",
    "Chitrambari",
    "Sucharitra",
    "Jyotiswarupini",
    "Dhatuvardhini",
    "Nasikabhushani",
    "Kosalam",
    "Rasikapriya",
};

constexpr std::array<const char*, 12> kChakras = {"Indu",   "Netra", "Agni",  "Veda",
                                                  "Bana",   "Rutu",  "Rishi", "Vasu",
                                                  "Brahma", "Disi",  "Rudra", "Aditya"};

// The six pairs of a chakra's R/G (and, by place, D/N) in traditional order.
struct Pair {
  const char* lower;
  const char* upper;
};
constexpr std::array<Pair, 6> kRiGa = {
    {{"R1", "G1"}, {"R1", "G2"}, {"R1", "G3"}, {"R2", "G2"}, {"R2", "G3"}, {"R3", "G3"}}};
constexpr std::array<Pair, 6> kDhaNi = {
    {{"D1", "N1"}, {"D1", "N2"}, {"D1", "N3"}, {"D2", "N2"}, {"D2", "N3"}, {"D3", "N3"}}};

}  // namespace

// For 65, m is 64: 64 % 36 = 28 and 28 / 6 = 4 give R2 G3, 64 % 6 = 4 gives D2 N3, and 64 is not
// below 36, so M2.
std::array<Swara, 7> MelakartaScale(int number) {
  const int m = number - 1;
  const Pair& riGa = kRiGa.at(static_cast<std::size_t>((m % 36) / 6));
  const Pair& dhaNi = kDhaNi.at(static_cast<std::size_t>(m % 6));
  return {SwaraNamed("S"),        SwaraNamed(riGa.lower),
          SwaraNamed(riGa.upper), SwaraNamed(m < 36 ? "M1" : "M2"),
          SwaraNamed("P"),        SwaraNamed(dhaNi.lower),
          SwaraNamed(dhaNi.upper)};
}

const char* MelakartaName(int number) {
  return kNames.at(static_cast<std::size_t>(number - 1));
}

// Integer division keeps six numbers together: 1 to 6 give chakra 1, and 7 gives 6 / 6 + 1 = 2.
int ChakraOf(int number) {
  return (number - 1) / 6 + 1;
}

const char* ChakraName(int chakra) {
  return kChakras.at(static_cast<std::size_t>(chakra - 1));
}

}  // namespace nadavex::music
