// The ear test's history at 100 000 rounds, on a real file in a temporary
// folder: reading it, thinning it for the chart, opening the history window
// with its chart and table drawn, and appending one round (each append is
// its own committed transaction, synced to the disk); and opening a history
// of a million rounds for appending, as starting the ear test does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "practice/ear_test/history_chart_data.h"
#include "practice/history/round_rows.h"
#include "practice/history/sqlite_history.h"
#include "ui/history_window.h"

namespace nadavex {
namespace {

constexpr int kRounds = 100'000;

RoundRecord RoundNumber(int i) {
  static const char* const kTargets[] = {"ga", "ma", "pa", "Sa"};
  RoundRecord r;
  r.finishedAtMs = 1'700'000'000'000 + static_cast<std::int64_t>(i) * 45'000;
  r.sessionId = 1'700'000'000'000 + static_cast<std::int64_t>(i / 10) * 450'000;
  r.roundInSession = i % 10 + 1;
  r.target = kTargets[(i * 7) % 4];
  r.instrument = i % 3 == 0 ? 4 : 1;
  r.saHz = 164.8f;
  r.targetHz = 247.2f;
  r.startHz = 262.3f;
  r.tunedHz = 247.2f + static_cast<float>((i * 37) % 90) / 10.0f - 4.5f;
  r.cents = ((i * 7919) % 2000) / 10.0 - 100.0;
  r.hit = r.cents > -14 && r.cents < 14;
  r.gaveUp = i % 23 == 0;
  r.steps = 3 + i % 17;
  r.peeks = i % 5 == 0 ? 1 : 0;
  r.durationMs = 15'000 + (i * 131) % 60'000;
  return r;
}

// A file of `rounds` rounds, made through the store's own schema and then
// filled in a single transaction.
class HistoryFile {
 public:
  explicit HistoryFile(int rounds) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "nadavex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    path_ = (folder_ / "history.sqlite3").string();
    {
      SqliteHistory store;
      if (!store.Open(path_) || !store.Append(RoundNumber(0))) {
        throw std::runtime_error(store.TakeMessage());
      }
    }
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, InsertRoundSql().c_str(), -1, &insert, nullptr);
    for (int i = 1; i < rounds; ++i) {
      BindRound(insert, RoundNumber(i));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~HistoryFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

const HistoryFile& File() {
  static const HistoryFile file(kRounds);
  return file;
}

// The history of a learner who has practised for years.
constexpr int kLifetimeRounds = 1'000'000;
const HistoryFile& LifetimeFile() {
  static const HistoryFile file(kLifetimeRounds);
  return file;
}

void BM_ReadHistory(benchmark::State& state) {
  for (auto _ : state) {
    HistoryRead read = ReadHistory(File().Path());
    if (read.rounds.size() < kRounds) state.SkipWithError("rounds missing");
    benchmark::DoNotOptimize(read.rounds.data());
  }
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond);

void BM_ChartData(benchmark::State& state) {
  const std::vector<RoundRecord> rounds = ReadHistory(File().Path()).rounds;
  for (auto _ : state) {
    HistoryChartData data = ChartDataOf(rounds, kChartPointsPerSeries);
    benchmark::DoNotOptimize(data.median.points.data());
  }
}
BENCHMARK(BM_ChartData)->Unit(benchmark::kMillisecond);

// What the learner waits for after Practice - History: read the file, fill
// the summary, table and chart, and draw the window once.
void BM_OpenHistoryWindowWithChart(benchmark::State& state) {
  for (auto _ : state) {
    HistoryWindow window;
    HistoryRead read = ReadHistory(File().Path());
    window.showRounds(std::move(read.rounds), read.message);
    window.show();
    const QPixmap drawn = window.grab();
    benchmark::DoNotOptimize(drawn.cacheKey());
  }
}
BENCHMARK(BM_OpenHistoryWindowWithChart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AppendRound(benchmark::State& state) {
  SqliteHistory store;
  if (!store.Open(File().Path())) {
    state.SkipWithError("cannot open the history");
    return;
  }
  int i = kRounds;
  for (auto _ : state) {
    if (!store.Append(RoundNumber(i++))) state.SkipWithError("append failed");
  }
}
BENCHMARK(BM_AppendRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// What Practice - Ear test does on the window's thread before the first
// round: open the history for appending. It must not depend on how many
// rounds the file holds.
void BM_OpenForAppendingLifetimeHistory(benchmark::State& state) {
  LifetimeFile();  // made before the timing starts
  for (auto _ : state) {
    SqliteHistory store;
    if (!store.Open(LifetimeFile().Path())) state.SkipWithError("cannot open the history");
  }
}
BENCHMARK(BM_OpenForAppendingLifetimeHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first round's end after that: open, then keep one round.
void BM_OpenAndAppendLifetimeHistory(benchmark::State& state) {
  LifetimeFile();
  int i = kLifetimeRounds;
  for (auto _ : state) {
    SqliteHistory store;
    if (!store.Open(LifetimeFile().Path()) || !store.Append(RoundNumber(i++))) {
      state.SkipWithError("cannot append to the history");
    }
  }
}
BENCHMARK(BM_OpenAndAppendLifetimeHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace nadavex

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  nadavex::File();  // made before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
