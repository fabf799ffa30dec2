// Tambura drones: four plucked strings (the first tuned to Pa, Ma or Ni
// below Sa; two middle strings at Sa in unison; low Sa), made additively.
// Each string's curved bridge makes a wide band of harmonics bloom just
// after the pluck, with a formant (the jawari's voice) that sweeps down as
// the band's upper edge falls with the string's decay; every partial swells
// and fades slowly on its own.
// The drone files hold one 4.0 s cycle, looped by the renderer; the living
// drone (living_tambura.h) plays cycle after cycle with fresh variation.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/deterministic_random.h"

namespace nadavex::sounds {

// The note the first string is tuned to, below Sa.
enum class TamburaTuning { kPa, kMa, kNi };

// Pitch of the first string over Sa: Pa 3/4, Ma 2/3, Ni 15/16.
double FirstStringRatio(TamburaTuning tuning);

// How a tambura is set up: its first string's tuning, how long one round of
// the four strings lasts, and its jawari, the brightness of the bridge's
// buzz from 0 (dull) to 100 (bright).
struct TamburaSetup {
  static constexpr double kShortestCycleSeconds = 3.0;
  static constexpr double kLongestCycleSeconds = 6.0;
  static constexpr int kDefaultJawari = 50;
  TamburaTuning tuning = TamburaTuning::kPa;
  double cycleSeconds = 4.0;  // the drone files' cycle
  int jawari = kDefaultJawari;
};

// Samples in one cycle of `setup` (its cycle brought within 3-6 s).
int TamburaCycleSamples(const TamburaSetup& setup);

struct TamburaString {
  double ratio;             // pitch over Sa
  double pluckSeconds;      // time in the cycle when it is plucked
  double decayDbPerSecond;  // of the fundamental
  double gainDb;            // against the other strings
  double edgeClock;         // how fast its band edge falls (1: as the model string)
  double jawari = 0.5;      // the bridge's brightness, 0-1
};

// The four strings in playing order, counts 1, 1, 1, 2 of a fifth of the
// cycle each (0.8 s in the drone files' 4 s cycle).
std::vector<TamburaString> TamburaStrings(const TamburaSetup& setup = {});

// How one pluck differs from the next: a real player never plucks twice alike.
struct PluckVariation {
  double gainDb = 0.0;          // pluck strength
  double bloomDepth = 1.0;      // scales the bloom's depth in dB
  double formantPace = 1.0;     // how fast the formant sweeps down
  double swellDb = 3.0;         // peak-to-peak depth of each partial's slow swell
  std::uint64_t swellSeed = 0;  // rates and phases of the swells
  double timingSeconds = 0.0;   // early (<0) or late (>0) against the count
};

// A pluck with small random variation of every figure above.
PluckVariation VariedPluck(DeterministicRandom& random);
// The same draw without the variation: only the swells' pattern is kept,
// so a nominal pluck can be compared with its varied twin.
PluckVariation NominalPluck(DeterministicRandom& random);

// One string's note from its pluck, rendered a block at a time with
// recursive oscillators. All storage is reserved at construction; Start()
// and AddTo() never allocate.
class TamburaVoice {
 public:
  // Room for a string as low as `lowestHz`.
  explicit TamburaVoice(double lowestHz);

  // Plucks `string` of a tambura tuned to `saHz`. The note sounds for `lengthSamples`
  // samples, fading to silence over its last 30 ms (before the same
  // string's next pluck). `phaseSeed` fixes the upper harmonics' phases;
  // the fundamental takes the phase it would have if it had sounded since
  // sample 0, `clockSample` being the pluck's sample, so that successive
  // plucks of one string keep one steady pitch line.
  void Start(double saHz, const TamburaString& string, const PluckVariation& variation,
             std::uint64_t phaseSeed, std::int64_t lengthSamples, std::int64_t clockSample = 0);

  // Adds the next `count` samples of the note into `out` (nothing once it
  // has ended). h1 of a fresh pluck has amplitude 1.
  void AddTo(double* out, std::size_t count);

  bool Sounding() const { return position_ < length_; }

 private:
  void PlanBlock();  // amplitudes at the end of the block that starts at position_
  // Turns the oscillators on to the block that starts at position_ and sets
  // up their sines' recursion.
  void StartBlock();
  // Adds `count` samples of every partial into `out`, within one block.
  void SumPartials(double* out, std::size_t count);

  int capacity_ = 0;
  int harmonics_ = 0;
  int lanes_ = 0;  // harmonics_ rounded up to whole groups of the sum; the rest stay silent
  double decayDbPerSecond_ = 0.0;
  double gainDb_ = 0.0;
  double edgeClock_ = 1.0;
  double formantDb_ = 0.0;
  double fallDbPerKHz_ = 0.0;
  PluckVariation variation_;
  double hz_ = 0.0;
  std::int64_t position_ = 0;
  std::int64_t length_ = 0;
  // One entry per harmonic: the phasor at the block's start and its turn
  // over one sample and over a whole block.
  std::vector<double> re_, im_, cosStep_, sinStep_, blockCos_, blockSin_;
  // The sine's last two values within the block, and twice the cosine of
  // the step, for the two-term recursion that makes its samples.
  std::vector<double> sine_, nextSine_, twoCos_;
  std::vector<double> amp_, ampStep_;
  std::vector<double> partialHz_, bloomWeight_, plateauDb_, log2Harmonic_;
  // The formant's and the fall's terms in dB, kept while the formant
  // stands still; formantHz_ is where they were worked out (NaN: not yet).
  // Zero for the fundamental and the silent lanes.
  std::vector<double> formantTermDb_, fallTermDb_;
  double formantHz_ = 0.0;
  // Each partial's two slow swells as phasors at the next block's end, and
  // their turn per block.
  std::vector<double> swellRe_[2], swellIm_[2], swellStepRe_[2], swellStepIm_[2];
};

// One cycle as real values (h1 of a fresh pluck at 1), each string with
// its own variation drawn from `seed` (or none when `varied` is false: the
// same phases and swell patterns, nominal strength, bloom and swell depth). A
// sample index wraps seamlessly from the last to the first sample.
std::vector<double> RenderTamburaCycle(double saHz, std::uint64_t seed, bool varied = true,
                                       const TamburaSetup& setup = {});

// The scale that brings a cycle to the drones' common level (RMS, kept
// under the peak limit).
double TamburaDroneScale(const std::vector<double>& cycle);

// The cycle in 16 bits at the drones' common level.
std::vector<std::int16_t> MakeTamburaDrone(double saHz, std::uint64_t seed);

// The band edge in Hz of a pluck `seconds` after it (on the model string's
// clock), for a string of pitch `hz`.
double TamburaBandEdgeHz(double seconds, double hz);

}  // namespace nadavex::sounds
