/*
 * Builds test takes of a varisai exercise whose right answers are known. A list of expected swaras
 * and a matching list of slips go into the synthesiser, which returns 16-bit samples together with
 * the entry and pitch actually sung for each swara. Those samples can then be run through the
 * pitch detector to give timed frames, to be compared with that truth. Random choices come from
 * generators seeded by the caller, so equal arguments repeat the same slips and voice.
 */
#include "varisai_singing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/varisai/sung_frames.h"
#include "sound/tambura_drone.h"

namespace nadavex::testing {
namespace {

constexpr unsigned kRate = 44100;
constexpr double kAttackSeconds = 0.01;

// Takes a copy because it sorts. An even count gives the upper middle value, so {1, 2, 3, 4} gives
// 3; an empty list gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Rises from 0 at x = 0 through 0.5 to 1 at x = 1, then falls again, so callers keep x within 0 to
// 1.
double RaisedCosine(double x) {
  return (1.0 - std::cos(std::numbers::pi * x)) / 2.0;
}

}  // namespace

// Needs at least one swara, and an entry in `sung` for each.
SungTake SingVarisai(const std::vector<varisai::ExpectedSwara>& swaras,
                     const std::vector<SungSwara>& sung, const VarisaiVoice& v) {
  const std::size_t n = swaras.size();
  std::vector<double> onset(n + 1), pitch(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A hold delays the next entry: place 2.0 s, shift -0.01 and a previous hold of 0.05 give 2.04
    // s.
    onset[i] =
        swaras[i].onsetSeconds + sung[i].shiftSeconds + (i > 0 ? sung[i - 1].holdSeconds : 0.0);
    pitch[i] = 1200.0 * std::log2(swaras[i].ratio) + sung[i].centsOff;
  }
  // The extra entry closes the last note, so onset[i + 1] is valid for every note.
  onset[n] = swaras[n - 1].onsetSeconds + swaras[n - 1].lengthSeconds;
  // Index n counts as silence, which lets callers ask about the note after the last.
  auto sounds = [&](std::size_t i) { return i < n && !sung[i].leftOut; };
  const double half = v.glideSeconds / 2.0;
  // The sung pitch in cents over Sa at `t` inside note i, vibrato aside.
  auto contour = [&](std::size_t i, double t) {
    double p = pitch[i];
    // Second half of the glide in. It starts halfway, where the previous note's glide out stopped:
    // from 0 to 200 cents both give 100 at the entry. After silence the note starts on its own
    // pitch.
    if (i > 0 && sounds(i - 1) && t < onset[i] + half)
      p = pitch[i - 1] +
          (pitch[i] - pitch[i - 1]) * RaisedCosine((t - onset[i] + half) / v.glideSeconds);
    // Starts from p, not pitch[i], so a note shorter than a glide bends on without a jump.
    if (sounds(i + 1) && t > onset[i + 1] - half)
      p += (pitch[i + 1] - p) * RaisedCosine((t - onset[i + 1] + half) / v.glideSeconds);
    return p;
  };

  std::mt19937_64 random(v.seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> anyPhase(0.0, 2.0 * std::numbers::pi);
  const double vibratoPhase = anyPhase(random);
  const double ratePhase = anyPhase(random);
  const double depthPhase = anyPhase(random);
  // The rate sways as a slow sine, so the vibrato's phase is its integral;
  // the depth sways over a period a little longer than the rate's.
  const double sway = 2.0 * std::numbers::pi / v.vibratoSwaySeconds;
  auto vibrato = [&](std::size_t i, double t) {
    const double grow =
        v.vibratoGrowSeconds > 0.0 ? std::min(1.0, (t - onset[i]) / v.vibratoGrowSeconds) : 1.0;
    const double depth = 1.0 + v.vibratoDepthSway * std::sin(0.8 * sway * t + depthPhase);
    // The rate is the derivative: 5.2 to 5.8 Hz with the defaults. Using a swaying rate times t
    // instead would make the swing grow with t.
    const double phase = 2.0 * std::numbers::pi * v.vibratoHz * t -
                         2.0 * std::numbers::pi * v.vibratoRateSwayHz / sway *
                             (std::cos(sway * t + ratePhase) - std::cos(ratePhase));
    return grow * depth * v.vibratoCents * std::sin(phase + vibratoPhase);
  };

  SungTake take;
  for (std::size_t i = 0; i < n; ++i) {
    SungTruth truth{onset[i] - swaras[i].onsetSeconds, 0.0, 0.0, sung[i].leftOut};
    std::vector<double> steady, centre;
    // Every millisecond of the note past the glides.
    const auto steps = static_cast<int>((onset[i + 1] - onset[i] - 2.0 * half) * 1000.0);
    for (int ms = 0; ms < steps; ++ms) {
      const double t = onset[i] + half + ms / 1000.0;
      centre.push_back(contour(i, t) - 1200.0 * std::log2(swaras[i].ratio));
      steady.push_back(centre.back() + vibrato(i, t));
    }
    truth.cents = Median(steady);
    truth.centreCents = Median(centre);
    take.truth.push_back(truth);
  }

  const std::size_t total = static_cast<std::size_t>((onset[n] + v.tailSeconds) * kRate);
  std::vector<double> voice(total, 0.0);
  // Harmonics up to 5 kHz, for notes down to a fifth under Sa.
  const int harmonics = static_cast<int>(5000.0 / (v.saHz / 1.5)) + 1;
  // Phases run on across notes, so a change of pitch makes no step in the wave.
  std::vector<double> phase(static_cast<std::size_t>(harmonics), 0.0);
  double energy = 0.0;
  std::size_t voiced = 0, note = 0;
  for (std::size_t k = 0; k < total; ++k) {
    const double t = static_cast<double>(k) / kRate;
    while (note < n && t >= onset[note + 1]) ++note;
    // Silent samples stay out of the energy, so rests don't lower the voice's RMS.
    if (note >= n || t < onset[0] || !sounds(note)) continue;
    const double cents = contour(note, t) + vibrato(note, t);
    const double f = v.saHz * std::exp2(cents / 1200.0);
    double gainDb = 0.0;
    const bool afterSung = note + 1 < n && sounds(note + 1);
    // Half a sine: full level at both ends of the dip, deepest midway, 20 ms before the entry by
    // default.
    if (afterSung && t > onset[note + 1] - v.dipSeconds)
      gainDb = -v.dipDb *
               std::sin(std::numbers::pi * (t - onset[note + 1] + v.dipSeconds) / v.dipSeconds);
    double gain = std::pow(10.0, gainDb / 20.0);
    // Attack after silence and release before it.
    if (note == 0 || !sounds(note - 1)) gain *= std::min(1.0, (t - onset[note]) / kAttackSeconds);
    if (!afterSung) gain *= std::clamp((onset[note + 1] - t) / kAttackSeconds, 0.0, 1.0);
    double s = 0.0;
    for (int h = 1; h <= harmonics && f * h < 5000.0; ++h) {
      double& p = phase[static_cast<std::size_t>(h - 1)];
      p += 2.0 * std::numbers::pi * f * h / kRate;
      if (p > 2.0 * std::numbers::pi) p -= 2.0 * std::numbers::pi;
      s += std::sin(p) / h;
    }
    voice[k] = v.level * gain * s;
    energy += voice[k] * voice[k];
    ++voiced;
  }
  // With nothing voiced this is 0, and noise and drone, both scaled from it, vanish too.
  const double voiceRms = std::sqrt(energy / static_cast<double>(std::max<std::size_t>(1, voiced)));
  const double noiseRms = voiceRms * std::pow(10.0, -v.snrDb / 20.0);
  std::vector<double> drone(total, 0.0);
  if (v.drone) {
    const std::vector<std::int16_t> cycle = sounds::MakeTamburaDrone(v.saHz, v.seed);
    double droneEnergy = 0.0;
    for (std::int16_t s : cycle) droneEnergy += static_cast<double>(s) * s;
    const double gain = voiceRms * std::pow(10.0, -v.droneDbBelow / 20.0) /
                        std::sqrt(droneEnergy / static_cast<double>(cycle.size()));
    for (std::size_t k = 0; k < total; ++k) {
      // The cycle is stepped at 11025 Hz and interpolated: k = 5 reads a quarter of the way from
      // sample 1 to 2. The modulo joins its end to its start.
      const double at = static_cast<double>(k) * 11025.0 / kRate;
      const auto j = static_cast<std::size_t>(at);
      const double frac = at - static_cast<double>(j);
      const double a = cycle[j % cycle.size()];
      const double b = cycle[(j + 1) % cycle.size()];
      drone[k] = gain * (a + frac * (b - a));
    }
  }
  take.samples.resize(total);
  for (std::size_t k = 0; k < total; ++k) {
    const double s = voice[k] + drone[k] + noiseRms * gauss(random);
    take.samples[k] =
        static_cast<std::int16_t>(std::clamp(std::lround(s * 32767.0), -32768L, 32767L));
  }
  return take;
}

std::vector<varisai::SungFrame> DetectFrames(const std::vector<std::int16_t>& samples) {
  pitch::AubioPitchDetector detector;
  const std::size_t hopSize = pitch::AubioPitchDetector::kHop;
  std::vector<float> hop(hopSize);
  std::vector<sing::PitchFrame> frames;
  // One detector hears the hops in order; a last part shorter than a hop is dropped.
  for (std::size_t at = 0; at + hopSize <= samples.size(); at += hopSize) {
    for (std::size_t i = 0; i < hopSize; ++i)
      hop[i] = static_cast<float>(samples[at + i]) / 32768.0f;
    frames.push_back(detector.Analyse(hop.data()));
  }
  return varisai::PlaceFrames(
      frames, {0.0, hopSize, pitch::AubioPitchDetector::kWindow, pitch::AubioPitchDetector::kRate});
}

std::vector<SungSwara> SlipsOf(std::size_t count, std::uint64_t seed, double jitterSeconds,
                               double offShare, double leftOutShare) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> jitter(-jitterSeconds, jitterSeconds), chance(0.0, 1.0);
  std::vector<SungSwara> sung(count);
  for (std::size_t i = 0; i < count; ++i) {
    sung[i].shiftSeconds = jitter(random);
    // One draw decides both slips: by default below 0.1 is off pitch, from 0.1 to 0.14 left out. A
    // barred omission is sung instead, so fewer than `leftOutShare` may be missing.
    const double c = chance(random);
    if (c < offShare) {
      sung[i].centsOff = chance(random) < 0.5 ? -25.0 : 25.0;
    } else if (c < offShare + leftOutShare && i > 0 && !sung[i - 1].leftOut) {
      sung[i].leftOut = true;
    }
  }
  return sung;
}

}  // namespace nadavex::testing
