/*
 * Holds the janya ragas and the common names of some melakartas as constant text, and hands each
 * table out as a read-only view. Nothing here reads or checks the swaras, so a slip in an entry
 * compiles and shows only where the text is used. The two tables are joined by nothing but the
 * melakarta number, which both carry.
 */
#include "music/janya_ragas.h"

#include <array>

namespace nadavex::music {
namespace {

// Entries run in order of the parent's melakarta number, the second field. The number can be
// checked against the swaras: for 15, 14 / 6 = 2 gives the third pair, R1 G3, and the remainder 2
// gives D1 N3, with M1 because 15 is not above 36; Saveri uses these. The order within a scale is
// part of the raga, turns and repeats included, as in Reetigowla's "S G2 R2 G2 M1", so it must not
// be sorted. Nor does a scale have to run from S to S': Navaroj climbs from "P," to P. Bhairavi's
// last field names D2, which its ascent has beside the D1 of its descent.
constexpr std::array<JanyaRagaText, 59> kJanyas{{
    {"Revati", 2, "S R1 M1 P N2 S'", "S' N2 P M1 R1 S", ""},
    {"Punnagavarali", 8, "N2, S R1 G2 M1 P D1 N2", "N2 D1 P M1 G2 R1 S N2,", ""},
    {"Dhanyasi", 8, "S G2 M1 P N2 S'", "S' N2 D1 P M1 G2 R1 S", ""},
    {"Bhupalam", 8, "S R1 G2 P D1 S'", "S' D1 P G2 R1 S", ""},
    {"Asaveri", 8, "S R1 M1 P D1 S'", "S' N2 S' P D1 M1 P R1 G2 R1 S", ""},
    {"Saveri", 15, "S R1 M1 P D1 S'", "S' N3 D1 P M1 G3 R1 S", ""},
    {"Malahari", 15, "S R1 M1 P D1 S'", "S' D1 P M1 G3 R1 S", ""},
    {"Gowla", 15, "S R1 M1 P N3 S'", "S' N3 P M1 R1 G3 M1 R1 S", ""},
    {"Bowli", 15, "S R1 G3 P D1 S'", "S' N3 D1 P G3 R1 S", ""},
    {"Lalita", 15, "S R1 G3 M1 D1 N3 S'", "S' N3 D1 M1 G3 R1 S", ""},
    {"Nadanamakriya", 15, "N3, S R1 G3 M1 P D1 N3", "N3 D1 P M1 G3 R1 S N3,", ""},
    {"Megharanjani", 15, "S R1 G3 M1 N3 S'", "S' N3 M1 G3 R1 S", ""},
    {"Jaganmohini", 15, "S G3 M1 P N3 S'", "S' N3 P M1 G3 R1 S", ""},
    {"Malayamarutam", 16, "S R1 G3 P D2 N2 S'", "S' N2 D2 P G3 R1 S", ""},
    {"Vasanta", 17, "S M1 G3 D2 N3 S'", "S' N3 D2 M1 G3 R1 S", ""},
    {"Hindolam", 20, "S G2 M1 D1 N2 S'", "S' N2 D1 M1 G2 S", ""},
    {"Bhairavi", 20, "S R2 G2 M1 P D2 N2 S'", "S' N2 D1 P M1 G2 R2 S", "D2"},
    {"Kalyanavasantam", 21, "S G2 M1 D1 N3 S'", "S' N3 D1 P M1 G2 R2 S", ""},
    {"Abhogi", 22, "S R2 G2 M1 D2 S'", "S' D2 M1 G2 R2 S", ""},
    {"Madhyamavati", 22, "S R2 M1 P N2 S'", "S' N2 P M1 R2 S", ""},
    {"Sriranjani", 22, "S R2 G2 M1 D2 N2 S'", "S' N2 D2 M1 G2 R2 S", ""},
    {"Shuddha Dhanyasi", 22, "S G2 M1 P N2 S'", "S' N2 P M1 G2 S", ""},
    {"Andolika", 22, "S R2 M1 P N2 S'", "S' N2 D2 M1 R2 S", ""},
    {"Kanada", 22, "S R2 G2 M1 D2 N2 S'", "S' N2 P M1 G2 M1 R2 S", ""},
    {"Shivaranjani", 22, "S R2 G2 P D2 S'", "S' D2 P G2 R2 S", ""},
    {"Reetigowla", 22, "S G2 R2 G2 M1 N2 D2 M1 N2 S'", "S' N2 D2 M1 G2 M1 P M1 G2 R2 S", ""},
    {"Salaga Bhairavi", 22, "S R2 M1 P D2 S'", "S' N2 D2 P M1 G2 R2 S", ""},
    {"Manirangu", 22, "S R2 M1 P N2 S'", "S' N2 P M1 G2 R2 S", ""},
    {"Devamanohari", 22, "S R2 M1 P D2 N2 S'", "S' N2 D2 N2 P M1 R2 S", ""},
    {"Mohanam", 28, "S R2 G3 P D2 S'", "S' D2 P G3 R2 S", ""},
    {"Kedaragowla", 28, "S R2 M1 P N2 S'", "S' N2 D2 P M1 G3 R2 S", ""},
    {"Kambhoji", 28, "S R2 G3 M1 P D2 S'", "S' N2 D2 P M1 G3 R2 S", ""},
    {"Sahana", 28, "S R2 G3 M1 P M1 D2 N2 S'", "S' N2 D2 P M1 G3 M1 R2 G3 R2 S", ""},
    {"Yadukula Kambhoji", 28, "S R2 M1 P D2 S'", "S' N2 D2 P M1 G3 R2 S", ""},
    {"Khamas", 28, "S M1 G3 M1 P D2 N2 S'", "S' N2 D2 P M1 G3 R2 S", ""},
    {"Valaji", 28, "S G3 P D2 N2 S'", "S' N2 D2 P G3 S", ""},
    {"Nagaswaravali", 28, "S G3 M1 P D2 S'", "S' D2 P M1 G3 S", ""},
    {"Bahudari", 28, "S G3 M1 P D2 N2 S'", "S' N2 P M1 G3 S", ""},
    {"Kuntalavarali", 28, "S M1 P D2 N2 D2 S'", "S' N2 D2 P M1 S", ""},
    {"Hamsadhwani", 29, "S R2 G3 P N3 S'", "S' N3 P G3 R2 S", ""},
    {"Shuddha Saveri", 29, "S R2 M1 P D2 S'", "S' D2 P M1 R2 S", ""},
    {"Bilahari", 29, "S R2 G3 P D2 S'", "S' N3 D2 P M1 G3 R2 S", ""},
    {"Arabhi", 29, "S R2 M1 P D2 S'", "S' N3 D2 P M1 G3 R2 S", ""},
    {"Begada", 29, "S G3 R2 G3 M1 P D2 P S'", "S' N3 D2 P M1 G3 R2 S", ""},
    {"Kedaram", 29, "S M1 G3 M1 P N3 S'", "S' N3 P M1 G3 R2 S", ""},
    {"Kathanakuthuhalam", 29, "S R2 M1 D2 N3 G3 P S'", "S' N3 D2 P M1 G3 R2 S", ""},
    {"Navaroj", 29, "P, D2, N3, S R2 G3 M1 P", "M1 G3 R2 S N3, D2, P,", ""},
    {"Janaranjani", 29, "S R2 G3 M1 P D2 P N3 S'", "S' D2 P M1 R2 S", ""},
    {"Nata", 36, "S R3 G3 M1 P D3 N3 S'", "S' N3 P M1 R3 S", ""},
    {"Gambhiranata", 36, "S G3 M1 P N3 S'", "S' N3 P M1 G3 S", ""},
    {"Hamsanandi", 53, "S R1 G3 M2 D2 N3 S'", "S' N3 D2 M2 G3 R1 S", ""},
    {"Poorvikalyani", 53, "S R1 G3 M2 P D2 P S'", "S' N3 D2 P M2 G3 R1 S", ""},
    {"Ranjani", 59, "S R2 G2 M2 D2 S'", "S' N3 D2 M2 G2 S", ""},
    {"Hamsanadam", 60, "S R2 M2 P D3 N3 S'", "S' N3 D3 P M2 R2 S", ""},
    {"Saraswati", 64, "S R2 M2 P D2 S'", "S' N2 D2 P M2 R2 S", ""},
    {"Mohanakalyani", 65, "S R2 G3 P D2 S'", "S' N3 D2 P M2 G3 R2 S", ""},
    {"Sunadavinodini", 65, "S G3 M2 D2 N3 S'", "S' N3 D2 M2 G3 S", ""},
    {"Hamirkalyani", 65, "S P M2 P D2 N3 S'", "S' N3 D2 P M2 G3 R2 S", ""},
    {"Amritavarshini", 66, "S G3 M2 P N3 S'", "S' N3 P M2 G3 S", ""},
}};

// These are full melakartas, so they are named here by number and do not appear among the janyas
// above. The numbers 29 and 65 lie 36 apart: the two scales share every swara but the madhyama, M1
// in the first and M2 in the second.
constexpr std::array<CommonName, 4> kCommonNames{{
    {"Todi", 8},
    {"Shankarabharanam", 29},
    {"Pantuvarali", 51},
    {"Kalyani", 65},
}};

}  // namespace

// The view is of a static array, so it stays valid for the whole run and can be kept without a
// copy.
std::span<const JanyaRagaText> JanyaRagaTexts() {
  return kJanyas;
}

// Lists only some of the 72 melakartas, so a caller must expect to find no entry for a number.
std::span<const CommonName> MelakartaCommonNames() {
  return kCommonNames;
}

}  // namespace nadavex::music
