#include "sound/living_tambura.h"

#include <algorithm>
#include <cmath>

#include "sound/sound_constants.h"

namespace nadavex::sounds {
namespace {

constexpr std::size_t kBlockSamples = 256;

std::int64_t ToSamples(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
}

}  // namespace

LivingTambura::LivingTambura(double saHz, std::uint64_t seed, const TamburaSetup& setup)
    : saHz_(std::clamp(saHz, kLowestSaHz, kHighestSaHz)),
      cycleSamples_(TamburaCycleSamples(setup)),
      block_(kBlockSamples) {
  // The level of a drone file of this Sa, from one cycle without variation.
  scale_ = TamburaDroneScale(RenderTamburaCycle(saHz_, seed, false, setup));

  DeterministicRandom seeds(seed);
  const std::vector<TamburaString> strings = TamburaStrings(setup);
  // The first string sounds at once: the counts start at the first pluck.
  const double firstPluck = strings.front().pluckSeconds;
  for (const TamburaString& string : strings) {
    StringState state;
    state.string = string;
    state.string.pluckSeconds -= firstPluck;
    state.random = DeterministicRandom(seeds.Next());
    state.nextVariation = VariedPluck(state.random);
    if (state.string.pluckSeconds == 0.0) state.nextVariation.timingSeconds = 0.0;
    state.nextPluck = ToSamples(state.string.pluckSeconds + state.nextVariation.timingSeconds);
    strings_.push_back(state);
    voices_.emplace_back(0.5 * saHz_);
  }
}

// Plucks string s now and plans its next pluck, one cycle on.
void LivingTambura::Pluck(std::size_t s) {
  StringState& state = strings_[s];
  const PluckVariation variation = state.nextVariation;
  ++state.cycle;
  state.nextVariation = VariedPluck(state.random);
  state.nextPluck = state.cycle * cycleSamples_ +
                    ToSamples(state.string.pluckSeconds + state.nextVariation.timingSeconds);
  voices_[s].Start(saHz_, state.string, variation, state.random.Next(), state.nextPluck - now_,
                   now_);
}

void LivingTambura::Render(std::int16_t* out, std::size_t count) {
  while (count > 0) {
    for (std::size_t s = 0; s < strings_.size(); ++s) {
      if (strings_[s].nextPluck <= now_) Pluck(s);
    }
    // Up to the next pluck, so every note starts on its own sample.
    std::int64_t until = now_ + static_cast<std::int64_t>(std::min(count, kBlockSamples));
    for (const StringState& state : strings_) until = std::min(until, state.nextPluck);
    const auto n = static_cast<std::size_t>(until - now_);
    std::fill(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    for (TamburaVoice& voice : voices_) voice.AddTo(block_.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const double v = std::clamp(std::round(block_[i] * scale_), -32768.0, 32767.0);
      out[i] = static_cast<std::int16_t>(v);
    }
    out += n;
    count -= n;
    now_ = until;
  }
}

}  // namespace nadavex::sounds
