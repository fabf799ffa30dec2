// A tambura drone of any length that never repeats itself, for practice:
// the drone files' four strings, cycle after cycle, every pluck with its own
// small variation. Streams a block at a time, cheap enough for real time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/deterministic_random.h"
#include "sound/tambura_drone.h"

namespace nadavex::sounds {

// A tambura that never repeats: cycle after cycle of the four strings, each
// cycle with small variation of pluck strength, bloom, undulation and timing.
// Its setup (the first string's tuning, the cycle's length, the jawari) is
// fixed for the drone's life: a new setup is a new drone.
class LivingTambura {
 public:
  static constexpr double kLowestSaHz = 60.0;
  static constexpr double kHighestSaHz = 400.0;

  // saHz 60..400 (after any cents fine-tune; values outside are brought to
  // the nearest end); the same seed and setup give the same samples. The
  // setup's cycle is brought within 3-6 s and its jawari within 0-100.
  LivingTambura(double saHz, std::uint64_t seed, const TamburaSetup& setup = {});

  // Writes the next `count` samples (11025 Hz mono, the drone files' level),
  // continuing seamlessly. Never allocates.
  void Render(std::int16_t* out, std::size_t count);

 private:
  struct StringState {
    TamburaString string;
    DeterministicRandom random{0};
    std::int64_t cycle = 0;      // of the string's next pluck
    std::int64_t nextPluck = 0;  // sample index of the string's next pluck
    PluckVariation nextVariation;
  };

  void Pluck(std::size_t s);

  double saHz_;
  std::int64_t cycleSamples_;
  double scale_;  // to 16-bit samples at the drone files' level
  std::int64_t now_ = 0;
  std::vector<StringState> strings_;
  std::vector<TamburaVoice> voices_;
  std::vector<double> block_;
};

}  // namespace nadavex::sounds
