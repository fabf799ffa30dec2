/*
 * Feeds hand-written rounds to the statistics and checks the table of played against answered
 * swaras, the share of right answers for each swara played, and the sentences on the pairs most
 * often confused. The three count differently: the table counts places over all rounds, the shares
 * count places over the latest hundred rounds, and the sentences count rounds.
 */
#include "practice/name_swaras/naming_stats.h"

#include <gtest/gtest.h>

#include "naming_fixtures.h"

namespace nadavex::naming {
namespace {

using testing::Swaras;

// Played and answered are matched place by place, so both lists should have the same length.
NamingRoundRecord Round(const std::vector<std::string>& played,
                        const std::vector<std::string>& answered) {
  NamingRoundRecord round;
  round.raga = "Kharaharapriya";
  round.played = Swaras(played);
  round.answered = Swaras(answered);
  return round;
}

std::vector<std::string> Sentences(const NamingStats& stats) {
  std::vector<std::string> sentences;
  for (const ConfusedPair& pair : stats.mostConfused) sentences.push_back(ConfusionSentence(pair));
  return sentences;
}

TEST(NamingStats, CountsPlacesInTheTableAndRoundsInTheSentences) {
  const std::vector<NamingRoundRecord> rounds = {
      Round({"R2", "G3"}, {"G2", "G3"}),
      Round({"R2"}, {"R2"}),
      Round({"R2", "P", "R2"}, {"G2", "P", "G2"}),  // twice in one round
      Round({"G2"}, {"R2"}),
      Round({"P"}, {"P"}),
  };
  const NamingStats stats = ComputeNamingStats(rounds);

  const ConfusionTable& table = stats.confusion;
  // Labels stand in order of position, and the same order serves for rows and columns.
  ASSERT_EQ(table.swaras, (std::vector<SwaraLabel>{{2, "R2"}, {3, "G2"}, {4, "G3"}, {7, "P"}}));
  const std::vector<int> expected = {
      1, 3, 0, 0,  // R2 played
      1, 0, 0, 0,  // G2 played
      0, 0, 1, 0,  // G3 played
      0, 0, 0, 2,  // P played
  };
  // Rows are played swaras and columns answered ones, stored row after row. R2 taken for G2 is row
  // 0, column 1, so index 1: once in the first round and twice in the third, 3 in all.
  EXPECT_EQ(table.counts, expected);
  EXPECT_EQ(table.At(0, 1), 3);

  ASSERT_EQ(stats.shares.size(), 4u);
  EXPECT_EQ(stats.shares[0].swara.name, "R2");
  // R2 was played in four places, twice of them in the third round, and named rightly in one,
  // hence 1 of 4.
  EXPECT_EQ(stats.shares[0].played, 4);
  EXPECT_EQ(stats.shares[0].right, 1);
  EXPECT_DOUBLE_EQ(stats.shares[0].Share(), 0.25);
  EXPECT_EQ(stats.shares[1].played, 1);
  EXPECT_EQ(stats.shares[1].right, 0);
  EXPECT_DOUBLE_EQ(stats.shares[3].Share(), 1.0);

  // R2 was played in three rounds and heard as G2 in two of them; the double slip in the third
  // round counts once here.
  EXPECT_EQ(Sentences(stats), (std::vector<std::string>{"you hear R2 as G2 in 2 of 3 rounds",
                                                        "you hear G2 as R2 in 1 of 1 round"}));
}

TEST(NamingStats, ShareLooksAtTheLatestHundredRoundsAndTheTableAtAll) {
  std::vector<NamingRoundRecord> rounds = {Round({"P"}, {"M1"})};
  for (int i = 0; i < 100; ++i) rounds.push_back(Round({"P"}, {"P"}));
  const NamingStats stats = ComputeNamingStats(rounds);
  // M1 was answered but not played, so it has a column in the table and no share.
  ASSERT_EQ(stats.shares.size(), 1u);
  // The wrong round is the oldest of 101 and falls outside the latest hundred; the table and the
  // sentence still count it.
  EXPECT_EQ(stats.shares[0].played, 100);
  EXPECT_EQ(stats.shares[0].right, 100);
  EXPECT_EQ(stats.confusion.At(1, 0), 1);  // P (row 1) answered as M1 (column 0)
  EXPECT_EQ(Sentences(stats), (std::vector<std::string>{"you hear P as M1 in 1 of 101 rounds"}));
}

TEST(NamingStats, PairsComeByRoundsThenShareAndUseTheLatestName) {
  const std::vector<NamingRoundRecord> rounds = {
      Round({"D1"}, {"D2"}), Round({"D1"}, {"D2"}), Round({"D1"}, {"D1"}), Round({"D1"}, {"D1"}),
      Round({"M1"}, {"M2"}), Round({"M1"}, {"M2"}), Round({"M1"}, {"M1"}), Round({"R1"}, {"R2"}),
      Round({"R1"}, {"R1"}), Round({"R1"}, {"G1"}),  // the same pitch as R2, named anew
      Round({"N3"}, {"S"}),
  };
  // R2 and G1 are one pitch, so R1's two slips add up under the later name, G1. D1 comes after the
  // others because 2 of 4 is a smaller share than 2 of 3.
  EXPECT_EQ(Sentences(ComputeNamingStats(rounds)),
            (std::vector<std::string>{"you hear R1 as G1 in 2 of 3 rounds",
                                      "you hear M1 as M2 in 2 of 3 rounds",
                                      "you hear D1 as D2 in 2 of 4 rounds"}));
  // By default three pairs are given. A higher limit lets in N3 heard as S, last because it
  // happened in only one round, though that is 1 of 1.
  EXPECT_EQ(ComputeNamingStats(rounds, 10).mostConfused.size(), 4u);
  EXPECT_TRUE(ComputeNamingStats({}).mostConfused.empty());
}

TEST(NamingStats, SentenceWording) {
  const ConfusedPair pair{{2, "R2"}, {3, "G2"}, 9, 21};
  EXPECT_EQ(ConfusionSentence(pair), "you hear R2 as G2 in 9 of 21 rounds");
}

}  // namespace
}  // namespace nadavex::naming
