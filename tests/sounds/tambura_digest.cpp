// Prints a digest of the samples of tambura drones of several setups, as
// doubles and as the living drone's 16-bit stream, for comparing two builds
// of the tambura's loops bit by bit.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/living_tambura.h"
#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"

namespace {

using nadavex::sounds::LivingTambura;
using nadavex::sounds::TamburaSetup;
using nadavex::sounds::TamburaTuning;

// FNV-1a over the bytes.
std::uint64_t Digest(const void* data, std::size_t bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

}  // namespace

int main() {
  struct Case {
    double saHz;
    TamburaSetup setup;
  };
  // The lowest Sa has the most partials; the highest the fewest, in
  // groups that do not fill the vector lanes.
  const Case cases[] = {
      {60.0, {}},
      {146.8, {TamburaTuning::kMa, 3.0, 0}},
      {233.0, {TamburaTuning::kNi, 6.0, 100}},
      {400.0, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> cycle = nadavex::sounds::RenderTamburaCycle(c.saHz, 3, true, c.setup);
    LivingTambura drone(c.saHz, 5, c.setup);
    std::vector<std::int16_t> stream(std::size_t{20} * nadavex::sounds::kSampleRate);
    drone.Render(stream.data(), stream.size());
    std::printf(
        "Sa %.1f: cycle %016llx, stream %016llx\n", c.saHz,
        static_cast<unsigned long long>(Digest(cycle.data(), cycle.size() * sizeof(double))),
        static_cast<unsigned long long>(
            Digest(stream.data(), stream.size() * sizeof(std::int16_t))));
  }
  return 0;
}
