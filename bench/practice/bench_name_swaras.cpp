// Name the swaras' History page figures over 10 000 rounds of up to four
// swaras each: the share right per swara, the confusion table and the most
// confused pairs, as the page computes them when it opens.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "practice/name_swaras/naming_stats.h"

namespace nadavex::naming {
namespace {

constexpr int kRounds = 10'000;

// All twelve positions over the middle octave, with an upper Sa.
std::vector<AnswerSwara> Answerable() {
  static const std::array<const char*, 12> kNames = {"S",  "R1", "R2", "G2", "G3", "M1",
                                                     "M2", "P",  "D1", "D2", "N2", "N3"};
  std::vector<AnswerSwara> swaras;
  for (int position = 0; position < 12; ++position) {
    swaras.push_back({position, 0, kNames[static_cast<std::size_t>(position)], {1, 1}});
  }
  swaras.push_back({0, 1, "S'", {2, 1}});
  return swaras;
}

// Rounds of one to four swaras, most answered right, some a neighbour off.
std::vector<NamingRoundRecord> History() {
  const std::vector<AnswerSwara> answerable = Answerable();
  const std::size_t count = answerable.size();
  std::vector<NamingRoundRecord> rounds;
  rounds.reserve(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    NamingRoundRecord round;
    round.answeredAtMs = 1'760'000'000'000 + static_cast<std::int64_t>(i) * 20'000;
    round.raga = "Chromatic";
    const int length = 1 + i % 4;
    for (int k = 0; k < length; ++k) {
      const auto place = static_cast<std::size_t>((i * 7 + k * 5) % static_cast<int>(count));
      round.played.push_back(answerable[place]);
      const bool wrong = (i * 13 + k * 3) % 5 == 0;
      round.answered.push_back(answerable[wrong ? (place + 1) % count : place]);
    }
    round.answerMs = 2000 + i % 3000;
    round.replays = i % 3;
    rounds.push_back(std::move(round));
  }
  return rounds;
}

void BM_NamingStatsTenThousandRounds(benchmark::State& state) {
  const std::vector<NamingRoundRecord> rounds = History();
  for (auto _ : state) {
    NamingStats stats = ComputeNamingStats(rounds);
    benchmark::DoNotOptimize(stats);
  }
  state.SetItemsProcessed(state.iterations() * kRounds);
}
BENCHMARK(BM_NamingStatsTenThousandRounds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nadavex::naming

BENCHMARK_MAIN();
