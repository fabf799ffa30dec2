/*
 * Synthesises a test singer: a sum of harmonics with vibrato and jitter, after an optional
 * silence, mixed with a drone and white noise. The voice is made first because its RMS sets the
 * levels of the other two. Jitter and noise draw in turn from one seeded generator, and each
 * sample's pitch deviation is kept beside the audio.
 */
#include "singing_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "sound/tambura_drone.h"

namespace nadavex::testing {

SingingSignal MakeSingingVoice(const SingingVoice& v, unsigned rate) {
  const std::size_t lead = static_cast<std::size_t>(v.leadSilenceSeconds * rate);
  const std::size_t n = lead + static_cast<std::size_t>(v.seconds * rate);
  std::mt19937_64 random(v.seed);
  std::normal_distribution<double> gauss(0.0, 1.0);

  SingingSignal out;
  out.onset = lead;
  out.centsOffset.assign(n, 0.0f);
  std::vector<double> voice(n, 0.0);
  // Harmonics stop at 5000 Hz or half the rate, whichever is lower: 220 Hz at 44100 gives 22.
  const int harmonics = std::max(1, static_cast<int>(std::min(5000.0, rate / 2.0) / v.hz));
  std::vector<double> phase(static_cast<std::size_t>(harmonics), 0.0);
  // Jitter: white noise through a one-pole low-pass at about 8 Hz, scaled
  // to the asked size.
  const double smoothing = std::exp(-2.0 * std::numbers::pi * 8.0 / rate);
  // This factor offsets the filter's loss of variance, so the jitter settles at a standard
  // deviation of `jitterCents`.
  const double jitterGain = v.jitterCents * std::sqrt((1.0 - smoothing * smoothing));
  double jitter = 0.0;
  double energy = 0.0;
  for (std::size_t i = lead; i < n; ++i) {
    const double t = static_cast<double>(i - lead) / rate;
    jitter = smoothing * jitter + jitterGain * gauss(random);
    const double cents =
        v.vibratoCents * std::sin(2.0 * std::numbers::pi * v.vibratoHz * t) + jitter;
    out.centsOffset[i] = static_cast<float>(cents);
    const double f = v.hz * std::exp2(cents / 1200.0);
    // A short attack so the onset is a real onset, not a click.
    const double envelope = std::min(1.0, t / 0.01);
    double s = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
      double& p = phase[static_cast<std::size_t>(k - 1)];
      // Accumulated step by step, so a changing pitch bends the wave without phase jumps.
      p += 2.0 * std::numbers::pi * f * k / rate;
      if (p > 2.0 * std::numbers::pi) p -= 2.0 * std::numbers::pi;
      s += std::sin(p) / k;
    }
    voice[i] = v.level * envelope * s;
    energy += voice[i] * voice[i];
  }
  // The lead silence is left out, or it would lower the RMS and with it the drone and noise.
  const double voiceRms = std::sqrt(energy / std::max<std::size_t>(1, n - lead));
  const double noiseRms = voiceRms * std::pow(10.0, -v.snrDb / 20.0);
  std::vector<double> drone(n, 0.0);
  if (v.droneSaHz > 0.0) {
    const std::vector<std::int16_t> cycle = sounds::MakeTamburaDrone(v.droneSaHz, v.seed);
    double droneEnergy = 0.0;
    for (std::int16_t s : cycle) droneEnergy += static_cast<double>(s) * s;
    // Also converts from 16-bit units to the voice's scale; 20 dB below means a tenth of its RMS.
    const double gain = voiceRms * std::pow(10.0, -v.droneDbBelow / 20.0) /
                        std::sqrt(droneEnergy / static_cast<double>(cycle.size()));
    // The drone's 11025 Hz cycle, linearly interpolated up to `rate`.
    for (std::size_t i = 0; i < n; ++i) {
      // At 44100, sample 6 falls at 1.5, midway between cycle samples 1 and 2.
      const double at = static_cast<double>(i) * 11025.0 / rate;
      const std::size_t j = static_cast<std::size_t>(at);
      const double frac = at - static_cast<double>(j);
      const double a = cycle[j % cycle.size()];
      const double b = cycle[(j + 1) % cycle.size()];
      drone[i] = gain * (a + frac * (b - a));
    }
  }
  out.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Drone and noise sound through the lead silence too.
    const double s = voice[i] + drone[i] + noiseRms * gauss(random);
    out.samples[i] =
        static_cast<std::int16_t>(std::clamp(std::lround(s * 32767.0), -32768L, 32767L));
  }
  return out;
}

}  // namespace nadavex::testing
