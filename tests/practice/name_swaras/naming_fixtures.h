/*
 * Shared pieces for the tests of naming swaras: swaras built from their names with position and
 * ratio, a ready raga, and a history that keeps its rounds in memory. The clock and random fakes
 * are brought into the same namespace, so a test needs this header alone for them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/name_swaras/answer_swara.h"
#include "practice/name_swaras/naming_round_record.h"
#include "practice_clock_fakes.h"

namespace nadavex::naming::testing {

// The twelve positions as the raga model names them, with their just ratios.
inline AnswerSwara Swara(const std::string& name, int octave = 0) {
  // Names that share a position share a ratio too, as R2 and G1 do at position 2 with 9/8, yet
  // they remain different names.
  struct Row {
    const char* name;
    int position;
    std::int64_t num, den;
  };
  static const Row kRows[] = {
      {"S", 0, 1, 1},    {"R1", 1, 16, 15}, {"R2", 2, 9, 8},   {"G1", 2, 9, 8},
      {"R3", 3, 6, 5},   {"G2", 3, 6, 5},   {"G3", 4, 5, 4},   {"M1", 5, 4, 3},
      {"M2", 6, 45, 32}, {"P", 7, 3, 2},    {"D1", 8, 8, 5},   {"D2", 9, 5, 3},
      {"N1", 9, 5, 3},   {"D3", 10, 16, 9}, {"N2", 10, 16, 9}, {"N3", 11, 15, 8}};
  for (const Row& row : kRows) {
    if (name != row.name) continue;
    AnswerSwara swara{row.position, octave, name, {row.num, row.den}};
    // The octave changes the name and one term of the ratio, without reducing it: S an octave up
    // is S' at 2/1, and D3 an octave down is "D3," at 16/18. The position stays as it was.
    if (octave > 0) {
      swara.name += "'";
      swara.ratio.num *= 2;
    } else if (octave < 0) {
      swara.name += ",";
      swara.ratio.den *= 2;
    }
    return swara;
  }
  // An unknown name gives a default swara and no failure, so a mistyped name shows up only in a
  // later comparison.
  return {};
}

inline std::vector<AnswerSwara> Swaras(const std::vector<std::string>& names) {
  std::vector<AnswerSwara> swaras;
  for (const std::string& name : names) swaras.push_back(Swara(name));
  return swaras;
}

// Shankarabharanam over the middle octave.
inline std::vector<AnswerSwara> Shankarabharanam() {
  return Swaras({"S", "R2", "G3", "M1", "P", "D2", "N3"});
}

using nadavex::testing::ManualClock;
using nadavex::testing::ScriptedRandom;

// Set keeps to false to play a history that cannot store: Append then returns false and leaves
// rounds unchanged.
class RecordingNamingHistory : public NamingHistory {
 public:
  bool Append(const NamingRoundRecord& round) override {
    if (!keeps) return false;
    rounds.push_back(round);
    return true;
  }
  bool keeps = true;
  std::vector<NamingRoundRecord> rounds;
};

}  // namespace nadavex::naming::testing
