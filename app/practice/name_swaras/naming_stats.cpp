/*
 * Turns the stored rounds into the shares, the confusion table and the ranked pairs. One pass over
 * the rounds fills dense tables indexed by pitch slot, and later passes read out only the slots
 * that occurred. Counts come in two kinds that must not be mixed: the shares and the table count
 * places, while the confused pairs count rounds.
 */
#include "practice/name_swaras/naming_stats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>

namespace nadavex::naming {

namespace {

// Every pitch a swara may have, as a slot of a dense table.
constexpr std::size_t kOctaves = kHighestOctave - kLowestOctave + 1;
constexpr std::size_t kSlots = 12 * kOctaves;

// Shifts the pitch key so that the lowest octave starts at slot 0: middle Sa (key 0) is slot 24
// and R2 (key 2) is slot 26. The swara must have passed Countable, or the slot can fall outside
// the tables.
std::size_t SlotOf(const AnswerSwara& swara) {
  return static_cast<std::size_t>(swara.PitchKey() - 12 * kLowestOctave);
}

int PitchKeyOf(std::size_t slot) {
  return static_cast<int>(slot) + 12 * kLowestOctave;
}

bool Countable(const AnswerSwara& swara) {
  return swara.position >= 0 && swara.position < 12 && swara.octave >= kLowestOctave &&
         swara.octave <= kHighestOctave;
}

// The counts over all rounds, kept flat for speed. A round is marked in the
// per-round tables by its number, so each one counts once however many of
// its places share a pair.
struct Tally {
  // The square tables are indexed by played slot * kSlots + answered slot. The names point into
  // the caller's rounds, so a Tally must not outlive them.
  std::array<int, kSlots * kSlots> cells{};
  std::array<int, kSlots * kSlots> pairRounds{};
  std::array<std::size_t, kSlots * kSlots> pairSeenIn{};
  std::array<int, kSlots> playedRounds{};
  std::array<std::size_t, kSlots> playedSeenIn{};
  std::array<const std::string*, kSlots> names{};
};

SwaraLabel LabelOf(const Tally& tally, std::size_t slot) {
  return {PitchKeyOf(slot), tally.names[slot] != nullptr ? *tally.names[slot] : std::string()};
}

}  // namespace

NamingStats ComputeNamingStats(const std::vector<NamingRoundRecord>& rounds,
                               std::size_t pairCount) {
  // On the heap because three of its tables hold 3600 entries each; they start at zero.
  auto tally = std::make_unique<Tally>();
  std::array<int, kSlots> sharePlayed{};
  std::array<int, kSlots> shareRight{};
  // With 250 rounds the window starts at index 150; the test keeps the unsigned subtraction from
  // wrapping when there are fewer than 100.
  const std::size_t windowStart =
      rounds.size() > kShareWindowRounds ? rounds.size() - kShareWindowRounds : 0;

  for (std::size_t r = 0; r < rounds.size(); ++r) {
    const NamingRoundRecord& round = rounds[r];
    // Counted from 1, so that the zero the tables start with means not seen in any round.
    const std::size_t stamp = r + 1;
    // A record whose two lists differ in length is read only as far as the shorter one.
    const std::size_t places = std::min(round.played.size(), round.answered.size());
    for (std::size_t i = 0; i < places; ++i) {
      const AnswerSwara& played = round.played[i];
      const AnswerSwara& answered = round.answered[i];
      if (!Countable(played) || !Countable(answered)) continue;
      const std::size_t p = SlotOf(played);
      const std::size_t a = SlotOf(answered);
      // Later rounds overwrite earlier ones, which is why the rounds must come oldest first for a
      // label to carry the latest name.
      tally->names[p] = &played.name;
      tally->names[a] = &answered.name;
      const std::size_t cell = p * kSlots + a;
      ++tally->cells[cell];
      // If R2 is played twice in a round and answered G2 both times, the cell grows by 2 but the
      // pair's rounds by 1.
      if (tally->pairSeenIn[cell] != stamp) {
        tally->pairSeenIn[cell] = stamp;
        ++tally->pairRounds[cell];
      }
      if (tally->playedSeenIn[p] != stamp) {
        tally->playedSeenIn[p] = stamp;
        ++tally->playedRounds[p];
      }
      if (r >= windowStart) {
        ++sharePlayed[p];
        if (p == a) ++shareRight[p];
      }
    }
  }

  NamingStats stats;
  std::vector<std::size_t> present;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    // Walking the slots upwards gives the lowest-pitch-first order. A swara that was only ever
    // answered, never played, still gets a row and a column but no share.
    if (tally->names[slot] == nullptr) continue;
    present.push_back(slot);
    stats.confusion.swaras.push_back(LabelOf(*tally, slot));
    if (sharePlayed[slot] > 0) {
      stats.shares.push_back({LabelOf(*tally, slot), sharePlayed[slot], shareRight[slot]});
    }
  }
  stats.confusion.counts.reserve(present.size() * present.size());
  for (std::size_t p : present) {
    for (std::size_t a : present) stats.confusion.counts.push_back(tally->cells[p * kSlots + a]);
  }

  std::vector<ConfusedPair> pairs;
  for (std::size_t p : present) {
    for (std::size_t a : present) {
      const int heard = tally->pairRounds[p * kSlots + a];
      if (p == a || heard == 0) continue;
      pairs.push_back({LabelOf(*tally, p), LabelOf(*tally, a), heard, tally->playedRounds[p]});
    }
  }
  const auto firstNamed = [](const ConfusedPair& x, const ConfusedPair& y) {
    if (x.rounds != y.rounds) return x.rounds > y.rounds;
    // The larger share, compared without division.
    const std::int64_t xShare = std::int64_t{x.rounds} * y.roundsPlayed;
    // Cross-multiplied in 64 bits so the products cannot overflow an int. For 3 of 4 against 3 of
    // 10 the sides are 3 * 10 = 30 and 3 * 4 = 12, so the first pair leads.
    const std::int64_t yShare = std::int64_t{y.rounds} * x.roundsPlayed;
    if (xShare != yShare) return xShare > yShare;
    // A played and answered pitch pair occurs once in the list, so this last step leaves no ties
    // and the order is the same on each run.
    return std::tie(x.played.pitchKey, x.answered.pitchKey) <
           std::tie(y.played.pitchKey, y.answered.pitchKey);
  };
  std::sort(pairs.begin(), pairs.end(), firstNamed);
  if (pairs.size() > pairCount) pairs.resize(pairCount);
  stats.mostConfused = std::move(pairs);
  return stats;
}

std::string ConfusionSentence(const ConfusedPair& pair) {
  // The noun follows the rounds played, not the rounds confused: "1 of 1 round" but "1 of 2
  // rounds".
  return "you hear " + pair.played.name + " as " + pair.answered.name + " in " +
         std::to_string(pair.rounds) + " of " + std::to_string(pair.roundsPlayed) +
         (pair.roundsPlayed == 1 ? " round" : " rounds");
}

}  // namespace nadavex::naming
