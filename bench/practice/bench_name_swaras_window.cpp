// Name the swaras as the learner waits for it:
// - the first note of a round heard after New round: the notes rendered by the
//   real synthesis library from the build's folder, mixed into the drone and
//   written to an output that plays like the ALSA drone output (a ring of
//   100 ms that starts playing once full, then takes samples as they play);
//   the time runs from the press to the moment the first note's first
//   sample is heard, for the first round (the drone starts with it) and for
//   a round while the drone plays;
// - the History page of 10 000 rounds: reading them from a real history
//   file, filling the page and drawing the window.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "playback/dl/dl_synth_library.h"
#include "playback/note_renderer.h"
#include "playback/stream_output.h"
#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/seeded_random.h"
#include "practice/history/naming_rows.h"
#include "practice/history/sqlite_history.h"
#include "practice/history/sqlite_naming_history.h"
#include "practice/name_swaras/name_swaras_session.h"
#include "practice/naming_sound/naming_player.h"
#include "practice/naming_sound/raga_answer_swaras.h"
#include "tuning/tuning_state.h"
#include "ui/history_window.h"

namespace nadavex {
namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kRate = 11025;
constexpr std::size_t kRingSamples = kRate / 10;  // the ALSA drone output's 100 ms

// An output that plays as a sound card's ring does: writes fill it at once
// until it is full, playing starts then, and after that a write waits for
// room. It tells when a given sample of the stream is heard.
class RingOutput : public StreamOutput {
 public:
  void UseDevice(const std::string&) override {}
  std::string Open(unsigned) override {
    std::lock_guard lock(mutex_);
    written_.clear();
    started_ = false;
    return "";
  }
  bool Write(const std::int16_t* samples, std::size_t count) override {
    {
      std::lock_guard lock(mutex_);
      written_.insert(written_.end(), samples, samples + count);
      if (!started_ && written_.size() >= kRingSamples) {
        started_ = true;
        start_ = Clock::now();
      }
    }
    if (!started_) return true;
    // Wait until what is queued beyond the played samples fits the ring.
    const auto due =
        start_ + std::chrono::microseconds((written_.size() - kRingSamples) * 1'000'000 / kRate);
    std::this_thread::sleep_until(due);
    return true;
  }
  std::string LostMessage() const override { return {}; }
  void Close() override {}

  // The first sample at or after `from` that is not `rest`, once written.
  std::optional<std::size_t> FirstOtherThan(std::int16_t rest, std::size_t from) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < written_.size(); ++i) {
      if (written_[i] != rest) return i;
    }
    return std::nullopt;
  }
  std::size_t Written() const {
    std::lock_guard lock(mutex_);
    return written_.size();
  }
  Clock::time_point HeardAt(std::size_t sample) const {
    std::lock_guard lock(mutex_);
    return start_ + std::chrono::microseconds(sample * 1'000'000 / kRate);
  }
  bool Started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> written_;
  bool started_ = false;
  Clock::time_point start_{};
};

class ConstantDrone : public sing::DroneSource {
 public:
  void Render(std::int16_t* out, std::size_t count) override { std::fill_n(out, count, 8000); }
};

class NoHistory : public naming::NamingHistory {
 public:
  bool Append(const naming::NamingRoundRecord&) override { return true; }
};

// What New round does, timed to the first note heard.
double FirstNoteMs(naming::NameSwarasSession& session, naming::NamingPlayer& player,
                   RingOutput& output, const naming::NoteVoice& voice) {
  // A drone that starts with the round starts the stream afresh.
  const std::size_t from = player.DronePlaying() ? output.Written() : 0;
  const Clock::time_point pressed = Clock::now();
  session.NewRound();
  const music::Outcome<void> played = player.Play(session.Notes(), voice, voice.saHz);
  if (!played.Ok()) throw std::runtime_error(played.Error());
  const std::int16_t rest = RestSampleOf(kTamburaWeight, 8000);
  std::optional<std::size_t> first;
  while (!(first = output.FirstOtherThan(rest, from)) || !output.Started()) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const Clock::time_point heard = output.HeardAt(*first);
  const auto wait = std::max(heard, pressed) - pressed;
  std::this_thread::sleep_until(std::max(heard, Clock::now()));
  return std::chrono::duration<double, std::milli>(wait).count();
}

void FirstNote(benchmark::State& state, bool droneAlreadyPlaying) {
  DlSynthLibrary synth(NADAVEX_BIN_DIR);
  NoteRenderer renderer(synth, NADAVEX_BIN_DIR);
  RingOutput output;
  naming::NamingPlayer player(output, renderer,
                              [](double) { return std::make_unique<ConstantDrone>(); });
  SeededRandom random(3);
  SystemPracticeClock clock;
  NoHistory history;
  naming::NameSwarasSession session(random, clock, history);
  session.SetSwaras("all", naming::AllPositions());
  session.Length().Pin(4);
  const naming::NoteVoice voice{kInstrumentVeena, kVeenaTableFile, 146.8};
  for (auto _ : state) {
    if (!droneAlreadyPlaying) {
      state.PauseTiming();
      player.Stop();
      state.ResumeTiming();
    } else if (!player.DronePlaying()) {
      FirstNoteMs(session, player, output, voice);  // the drone is running before timing
    }
    state.SetIterationTime(FirstNoteMs(session, player, output, voice) / 1000.0);
  }
  player.Stop();
}

void BM_FirstNoteHeardFirstRound(benchmark::State& state) {
  FirstNote(state, false);
}
BENCHMARK(BM_FirstNoteHeardFirstRound)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

void BM_FirstNoteHeardDronePlaying(benchmark::State& state) {
  FirstNote(state, true);
}
BENCHMARK(BM_FirstNoteHeardDronePlaying)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

constexpr int kRounds = 10'000;

naming::NamingRoundRecord RoundNumber(int i, const std::vector<naming::AnswerSwara>& all) {
  naming::NamingRoundRecord r;
  r.answeredAtMs = 1'770'000'000'000 + i * 20'000LL;
  r.raga = naming::kAllPositionsName;
  const int length = 1 + i % 4;
  for (int k = 0; k < length; ++k) {
    const auto place = static_cast<std::size_t>((i * 7 + k * 5) % static_cast<int>(all.size()));
    r.played.push_back(all[place]);
    const bool wrong = (i * 13 + k * 3) % 5 == 0;
    r.answered.push_back(all[wrong ? (place + 1) % all.size() : place]);
  }
  r.answerMs = 2000 + i % 3000;
  r.replays = i % 3;
  return r;
}

// A history file of kRounds answered rounds, filled in one transaction.
const std::string& NamingFile() {
  static const std::string path = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "nadavex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::string file = pattern + "/history.sqlite3";
    const std::vector<naming::AnswerSwara> all = naming::AllPositions();
    {
      SqliteNamingHistory store(file);
      if (!store.Append(RoundNumber(0, all))) throw std::runtime_error(store.TakeMessage());
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, InsertNamingRoundSql(), -1, &insert, nullptr);
    for (int i = 1; i < kRounds; ++i) {
      BindNamingRound(insert, RoundNumber(i, all));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

// Practice - History's part for this mode: read the rounds, fill the page
// and draw it once.
void BM_OpenNamingHistoryPage(benchmark::State& state) {
  for (auto _ : state) {
    HistoryWindow window;
    const NamingHistoryRead read = ReadNamingHistory(NamingFile());
    if (read.rounds.size() != static_cast<std::size_t>(kRounds)) {
      state.SkipWithError("the rounds were not read");
      break;
    }
    window.showNamingRounds(read.rounds, read.message);
    window.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(1);
    window.show();
    const QPixmap drawn = window.grab();
    benchmark::DoNotOptimize(drawn.cacheKey());
  }
}
BENCHMARK(BM_OpenNamingHistoryPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace nadavex

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  nadavex::NamingFile();  // made before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
