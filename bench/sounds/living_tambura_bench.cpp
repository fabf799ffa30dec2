// The living drone's cost: seconds of CPU per second of sound (the counter
// "cpu_per_sound_second"; times 100, the percentage of one core it takes in
// real time) at the lowest Sa (most partials), a middle one and the
// highest, in the blocks a sound thread asks for; and its construction.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sound/living_tambura.h"
#include "sound/sound_constants.h"

namespace {

using nadavex::sounds::kSampleRate;
using nadavex::sounds::LivingTambura;

void StreamOneSecond(benchmark::State& state) {
  const double sa = static_cast<double>(state.range(0)) / 10.0;
  LivingTambura drone(sa, 1);
  std::vector<std::int16_t> block(512);
  for (auto _ : state) {
    for (int done = 0; done < kSampleRate; done += static_cast<int>(block.size())) {
      drone.Render(block.data(), block.size());
    }
    benchmark::DoNotOptimize(block.data());
  }
  // One iteration is one second of sound: its time is the core's share.
  state.counters["cpu_per_sound_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StreamOneSecond)->Arg(600)->Arg(1648)->Arg(4000)->Unit(benchmark::kMillisecond);

void Construct(benchmark::State& state) {
  for (auto _ : state) {
    LivingTambura drone(60.0, 1);
    benchmark::DoNotOptimize(&drone);
  }
}
BENCHMARK(Construct)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
