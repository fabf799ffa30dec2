// dwrbin32 on the program's two scripts, over tables and a drone loaded with
// rdtbsrbn16 from synthetic files: a played note (15-cs rest, 150-cs veena
// note, drone weight 4) and a tambura play (250-cs rest, weight 9).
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

// Loads 11 sets of 6 stages of 80 samples and a 44100-sample drone once.
class LoadedStore {
 public:
  LoadedStore() : drone(GAMASYNTH_DRONE_MAX_BYTES / 2) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-synth-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::vector<uint8_t> table;
    putWord(table, 6);
    for (int j = 0; j < GAMASYNTH_SETS; ++j) {
      putWord(table, 80);
      for (int k = 0; k < 6; ++k) {
        for (int l = 0; l < 80; ++l) {
          const double x = 2 * M_PI * l / 80;
          putWord(table,
                  static_cast<int>((20000 - 3000 * k) * (std::sin(x) + 0.3 * std::sin(3 * x))));
        }
      }
    }
    std::vector<uint8_t> wav(44, 0);
    for (int i = 0; i < 44100; ++i) {
      putWord(wav, static_cast<int>(8000 * std::sin(2 * M_PI * 164.8 * i / 11025)));
    }
    const std::string tablePath = pattern + "/bench.tbn";
    const std::string dronePath = pattern + "/bench.wav";
    if (!writeFile(tablePath, table) || !writeFile(dronePath, wav)) std::abort();
    const int32_t code = rdtbsrbn16(tablePath.c_str(), dronePath.c_str(),
                                    reinterpret_cast<uint8_t*>(drone.data()), 1, 0);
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
  std::vector<int16_t> out(50005);
  int64_t samples = 0;
  for (auto _ : state) {
    const int32_t n =
        dwrbin32(script.data(), out.data(), 100000, drone.data(), 11025, 1, weight, 0);
    if (n <= 0) state.SkipWithError("render failed");
    samples += n;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(samples);
}

void BM_PlayedNote(benchmark::State& state) {
  renderScript(state, {150, 15, 151, 2, 1648, 150, 149, 139}, 4);
}
BENCHMARK(BM_PlayedNote);

// Not a script the program builds: a glide costs two more divisions a sample.
void BM_GlideNote(benchmark::State& state) {
  renderScript(state, {150, 15, 152, 2, 1648, 50, 20, 2472, 80, 149, 139}, 4);
}
BENCHMARK(BM_GlideNote);

void BM_TamburaDrone(benchmark::State& state) {
  renderScript(state, {150, 250, 149, 139}, 9);
}
BENCHMARK(BM_TamburaDrone);

}  // namespace

BENCHMARK_MAIN();
