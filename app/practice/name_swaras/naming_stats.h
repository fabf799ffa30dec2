#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "practice/name_swaras/naming_round_record.h"

namespace nadavex::naming {

// How many of the latest rounds the share right per swara looks at.
inline constexpr std::size_t kShareWindowRounds = 100;
// How many confused pairs the History page names.
inline constexpr std::size_t kNamedConfusions = 3;

// A swara of the statistics: one pitch, named as the latest round that
// played or answered it named it.
struct SwaraLabel {
  int pitchKey = 0;
  std::string name;

  bool operator==(const SwaraLabel&) const = default;
};

// How often one swara was answered right where it was played.
struct SwaraShare {
  SwaraLabel swara;
  int played = 0;  // places in the rounds that played it
  int right = 0;   // of those, answered with it

  double Share() const { return played == 0 ? 0.0 : static_cast<double>(right) / played; }
};

// Played swara (row) against answered swara (column), one count for every
// place of every round; the diagonal holds the right answers.
struct ConfusionTable {
  std::vector<SwaraLabel> swaras;  // rows and columns alike, lowest pitch first
  std::vector<int> counts;         // row by row

  int At(std::size_t playedRow, std::size_t answeredColumn) const {
    return counts[playedRow * swaras.size() + answeredColumn];
  }
};

// A swara heard as another: in how many of the rounds that played it it was
// answered, somewhere, as the other.
struct ConfusedPair {
  SwaraLabel played;
  SwaraLabel answered;
  int rounds = 0;
  int roundsPlayed = 0;
};

struct NamingStats {
  std::vector<SwaraShare> shares;  // swaras played in the latest rounds, lowest pitch first
  ConfusionTable confusion;        // over all the rounds given
  std::vector<ConfusedPair> mostConfused;
};

// The History page's figures from the rounds, oldest first. The share right
// looks at the latest kShareWindowRounds rounds; the table and the pairs at
// all of them. The pairs come most rounds first, then the larger share of
// the rounds, then by pitch; at most `pairCount` of them.
NamingStats ComputeNamingStats(const std::vector<NamingRoundRecord>& rounds,
                               std::size_t pairCount = kNamedConfusions);

// The pair in words: "you hear R2 as G2 in 9 of 21 rounds".
std::string ConfusionSentence(const ConfusedPair& pair);

}  // namespace nadavex::naming
