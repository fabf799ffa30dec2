// dwrbin32 on the program's two scripts, over tables and a drone loaded with
// rdtbsrbn16 from synthetic files: a played note (the lead-in rest, a play
// button's veena note, the half drone volume) and a Play Tambura (the drone
// alone at its weight).
// Reports output samples per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "playback/note_rules/note_rules.h"
#include "tuning/play_constants.h"

namespace {

void putWord(std::vector<uint8_t>& bytes, int value) {
  const auto u = static_cast<uint16_t>(value);
  bytes.push_back(static_cast<uint8_t>(u & 0xff));
  bytes.push_back(static_cast<uint8_t>(u >> 8));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// Loads every set of the store with all its stages of the longest tables,
// and a four-second drone, once.
class LoadedStore {
 public:
  LoadedStore() : drone(GAMASYNTH_DRONE_MAX_BYTES / 2) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-synth-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::vector<uint8_t> table;
    putWord(table, GAMASYNTH_STAGES);
    for (int j = 0; j < GAMASYNTH_SETS; ++j) {
      putWord(table, GAMASYNTH_TABLE_LEN);
      for (int k = 0; k < GAMASYNTH_STAGES; ++k) {
        for (int l = 0; l < GAMASYNTH_TABLE_LEN; ++l) {
          const double x = 2 * M_PI * l / GAMASYNTH_TABLE_LEN;
          putWord(table,
                  static_cast<int>((20000 - 3000 * k) * (std::sin(x) + 0.3 * std::sin(3 * x))));
        }
      }
    }
    std::vector<uint8_t> wav(GAMASYNTH_DRONE_HEADER_BYTES, 0);
    for (int i = 0; i < 4 * GAMASYNTH_SAMPLE_RATE; ++i) {
      putWord(wav, static_cast<int>(8000 * std::sin(2 * M_PI * 164.8 * i / GAMASYNTH_SAMPLE_RATE)));
    }
    const std::string tablePath = pattern + "/bench.tbn";
    const std::string dronePath = pattern + "/bench.wav";
    if (!writeFile(tablePath, table) || !writeFile(dronePath, wav)) std::abort();
    const int32_t code =
        rdtbsrbn16(tablePath.c_str(), dronePath.c_str(), reinterpret_cast<uint8_t*>(drone.data()),
                   GAMASYNTH_INSTRUMENT_VEENA, 0);
    std::filesystem::remove_all(pattern);
    if (code != 0) std::abort();
  }
  std::vector<int16_t> drone;
};

LoadedStore& store() {
  static LoadedStore loaded;
  return loaded;
}

void renderScript(benchmark::State& state, std::vector<int32_t> script, int32_t weight) {
  const std::vector<int16_t>& drone = store().drone;
  std::vector<int16_t> out(GAMASYNTH_PLAY_BUFFER_BYTES / 2);
  int64_t samples = 0;
  for (auto _ : state) {
    const int32_t n = dwrbin32(script.data(), out.data(), GAMASYNTH_PLAY_BUDGET_BYTES, drone.data(),
                               GAMASYNTH_SAMPLE_RATE, GAMASYNTH_INSTRUMENT_VEENA, weight, 0);
    if (n <= 0) state.SkipWithError("render failed");
    samples += n;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(samples);
}

void BM_PlayedNote(benchmark::State& state) {
  renderScript(state,
               {GAMASYNTH_REST, nadavex::kLeadInCs, GAMASYNTH_NOTE(1), 2, 1648,
                nadavex::kPlayButtonCs, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END},
               nadavex::kDroneVolHalf);
}
BENCHMARK(BM_PlayedNote);

// Not a script the program builds: a glide costs two more divisions a sample.
void BM_GlideNote(benchmark::State& state) {
  renderScript(state,
               {GAMASYNTH_REST, nadavex::kLeadInCs, GAMASYNTH_NOTE(2), 2, 1648, 50, 20, 2472, 80,
                GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END},
               nadavex::kDroneVolHalf);
}
BENCHMARK(BM_GlideNote);

void BM_TamburaDrone(benchmark::State& state) {
  renderScript(state,
               {GAMASYNTH_REST, nadavex::kTamburaCs, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END},
               GAMASYNTH_TAMBURA_WEIGHT);
}
BENCHMARK(BM_TamburaDrone);

}  // namespace

BENCHMARK_MAIN();
