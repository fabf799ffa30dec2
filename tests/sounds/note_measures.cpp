/*
 * Turns notes rendered through the library into a few figures each: levels in dB, loudness in
 * LUFS, pitch error in cents, times in seconds. Some functions render their own note at drone
 * weight 0, others take a RenderedNote so that one render can serve several measures. Harmonic
 * fits follow the phase in tableCycles rather than the nominal pitch. The instrument's tables have
 * to be loaded before a render.
 */
#include "note_measures.h"

#include <algorithm>
#include <cmath>

#include "loudness.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sounds/generate_sounds.h"

namespace nadavex::testing {

using sounds::kDroneFiles;
using sounds::kSampleRate;
using sounds::kSilenceFile;

namespace {

constexpr int kNoteCs = kPlayButtonCs;
constexpr std::size_t kTwentyMs = kSampleRate / 50;
constexpr std::size_t kCentroidWindow = 2048;
constexpr std::size_t kAttackSamples = 1320;  // the veena's first stage

// Cuts to a whole sample: 0.023 s is 253 samples (from 253.575) and 0.01 s is 110.
std::size_t At(double seconds) {
  return static_cast<std::size_t>(seconds * kSampleRate);
}

}  // namespace

bool LoadInstrument(int instrument, DroneBuffer& drone) {
  return LoadIntoLibrary(TableFileFor(instrument), kSilenceFile, instrument, drone) == 0;
}

// The -200 stands in for the logarithm of zero, for a zero value or a reference that is not
// positive. Both arguments are amplitudes: 0.1 re 1.0 gives -20 dB.
double LevelDb(double value, double reference) {
  const double v = std::abs(value);
  return v > 0.0 && reference > 0.0 ? ToDb(v / reference) : -200.0;
}

VeenaShape MeasureVeenaShape(float hz, const DroneBuffer& drone) {
  const RenderedNote r = RenderPlayedNote(kVeena, hz, kNoteCs, 0, drone);
  // Without this the subtraction below could wrap. In a longer note, a window that starts past the
  // end has RMS 0 and reads -200 dB.
  if (r.note.size() <= kTwentyMs) return {0, -200, -200, -200, 0};
  const double loudest = LoudestWindowRms(r.note, kTwentyMs);
  const double last = WindowRms(r.note, r.note.size() - kTwentyMs, kTwentyMs);
  auto at = [&](double seconds) {
    return LevelDb(WindowRms(r.note, At(seconds), kTwentyMs), loudest);
  };
  return {LevelDb(last, loudest), at(0.5), at(1.0), at(1.4), LevelDb(r.note.front(), Peak(r.note))};
}

VeenaPluck MeasureVeenaPluck(float hz, const DroneBuffer& drone) {
  const RenderedNote r = RenderPlayedNote(kVeena, hz, kNoteCs, 0, drone);
  VeenaPluck p{};
  if (r.note.size() < At(1.0)) return p;
  const auto cycles = [&](std::size_t n) { return r.tableCycles[n]; };
  // Harmonics stop at 5 kHz or at the 16th: 130 Hz gives 16, 390 Hz gives 12, 800 Hz gives 6. With
  // fewer than 8 the band loop adds nothing and bandDb is -200.
  const int harmonics = std::min(16, static_cast<int>(5000.0 / hz));
  const std::size_t onset = At(0.023);
  const std::vector<double> a = HarmonicAmplitudes(r.note, 0, onset, harmonics, cycles);
  double band = 0.0;
  int count = 0;
  for (int h = 8; h <= harmonics; ++h, ++count)
    band += a[static_cast<std::size_t>(h - 1)] * a[static_cast<std::size_t>(h - 1)];
  p.bandDb = count > 0 ? 10.0 * std::log10(band / count / (a[0] * a[0])) : -200.0;
  const double first = SpectralCentroidHz(std::span(r.note).first(onset), kSampleRate);
  const double later = SpectralCentroidHz(std::span(r.note).subspan(At(0.3), onset), kSampleRate);
  p.centroidRatio = first / later;
  const int fit = std::min(8, harmonics);
  const std::vector<double> early = HarmonicAmplitudes(r.note, 0, At(0.1), fit, cycles);
  const std::vector<double> late = HarmonicAmplitudes(r.note, At(0.85), At(0.1), fit, cycles);
  const std::array<int, 3> which = {1, 4, 8};
  for (std::size_t i = 0; i < which.size(); ++i) {
    // With fewer than 8 harmonics the highest fitted one stands in: at 800 Hz the third figure is
    // the fall of h6.
    const auto k = static_cast<std::size_t>(std::min(which[i], fit) - 1);
    p.fallDb[i] = LevelDb(early[k], 1.0) - LevelDb(late[k], 1.0);
  }
  return p;
}

double SecondsAboveDrone(const RenderedNote& r, double droneLufs, int weight, double marginLu) {
  const std::size_t window = At(0.4), hop = At(0.01);
  const std::vector<double> momentary = MomentaryLoudnessLufs(r.note, kSampleRate, hop);
  // The note's share of the mix, and the drone's, in LUFS.
  const double share = 20.0 * std::log10(10.0 / (weight + 10.0));
  // At weight 10 both shares are one half, -6.02 dB. At weight 0 the drone's share is minus
  // infinity, so no window ends the loop early.
  const double droneShare = droneLufs + 20.0 * std::log10(weight / (weight + 10.0));
  double seconds = 0.0;
  for (std::size_t i = 0; i < momentary.size(); ++i) {
    // The first window that falls short ends the count, even if later ones rise again; if it is
    // window 0 the result is 0.
    if (momentary[i] + share < droneShare + marginLu) break;
    const std::size_t end = window + i * hop;
    // Half a window back from the end is the centre: 0.2 s for window 0, about 0.30 s for window
    // 10.
    seconds = (static_cast<double>(end) - 0.5 * static_cast<double>(window)) / kSampleRate;
  }
  return seconds;
}

double CentroidAtHz(const RenderedNote& r, double seconds) {
  const std::size_t start = At(seconds);
  // A window that does not fit gives 0, which MeasureBoundary tests for before dividing.
  if (start + kCentroidWindow > r.note.size()) return 0.0;
  return SpectralCentroidHz(std::span(r.note).subspan(start, kCentroidWindow), kSampleRate);
}

double NoteLoudnessLufs(const RenderedNote& r) {
  return IntegratedLoudnessLufs(r.note, kSampleRate);
}

double AttackResidueDb(const RenderedNote& r, float hz) {
  if (r.note.size() < kAttackSamples) return 0.0;
  const std::span attack = std::span(r.note).first(kAttackSamples);
  return 10.0 * std::log10(HarmonicResidue(attack, kSampleRate, hz,
                                           [&](std::size_t n) { return r.tableCycles[n]; }));
}

BoundaryStep MeasureBoundary(float topHz, const DroneBuffer& drone) {
  const RenderedNote below = RenderPlayedNote(kVeena, topHz - 0.1f, kNoteCs, 0, drone);
  const RenderedNote above = RenderPlayedNote(kVeena, topHz + 0.1f, kNoteCs, 0, drone);
  BoundaryStep step{};
  for (std::size_t i = 0; i < kCentroidTimes.size(); ++i) {
    const double b = CentroidAtHz(below, kCentroidTimes[i]);
    const double a = CentroidAtHz(above, kCentroidTimes[i]);
    // A missing centroid below the boundary counts as a 100 percent change; 1000 Hz to 1100 Hz is
    // 10 percent.
    step.centroidChangePercent[i] = b > 0.0 ? 100.0 * (a - b) / b : 100.0;
  }
  step.loudnessStepLu = NoteLoudnessLufs(above) - NoteLoudnessLufs(below);
  return step;
}

std::vector<float> ProgramNotes(int instrument) {
  std::vector<float> notes;
  for (const auto& d : kDroneFiles) {
    for (double ratio : {1.0, 1.25, 4.0 / 3.0, 1.5, 2.0}) {
      notes.push_back(static_cast<float>(d.saHz * ratio * (instrument == kFlute ? 4 : 1)));
    }
  }
  return notes;
}

double PitchErrorCents(int instrument, float hz, const DroneBuffer& drone) {
  const RenderedNote r = RenderPlayedNote(instrument, hz, kNoteCs, 0, drone);
  if (r.note.empty()) return 1200.0;
  // The search reaches only about 52 cents either side, so a result of 1200 means an empty render,
  // not a note found an octave away.
  const double found = StrongestPartialHz(r.note, kSampleRate, hz * 0.97, hz * 1.03);
  return 1200.0 * std::log2(found / hz);
}

double MeanProgramLoudnessLufs(int instrument, int durationCs, const DroneBuffer& drone) {
  const std::vector<float> notes = ProgramNotes(instrument);
  double sum = 0.0;
  for (float hz : notes)
    sum += NoteLoudnessLufs(RenderPlayedNote(instrument, hz, durationCs, 0, drone));
  // This averages the LUFS figures themselves, not their powers, so each note counts equally.
  return sum / static_cast<double>(notes.size());
}

FluteMotion MeasureFluteMotion(float hz, const DroneBuffer& drone) {
  const RenderedNote r = RenderPlayedNote(kFlute, hz, kNoteCs, 0, drone);
  FluteMotion m{};
  // The latest window ends at 1.23 s; a shorter note returns all zeros.
  if (r.note.size() < At(1.25)) return m;
  auto relative = [&](double fromSeconds, std::array<double, 2>& out) {
    const std::vector<double> a = HarmonicAmplitudes(
        r.note, At(fromSeconds), At(0.1), 3, [&](std::size_t n) { return r.tableCycles[n]; });
    out = {LevelDb(a[1], a[0]), LevelDb(a[2], a[0])};
  };
  relative(0.10, m.earlyDb);
  relative(1.13, m.lateDb);
  const auto cycles = [&](std::size_t n) { return r.tableCycles[n]; };
  const std::vector<double> breath = HarmonicAmplitudes(r.note, 0, At(0.05), 3, cycles);
  const std::vector<double> sustain = HarmonicAmplitudes(r.note, At(0.5), At(0.5), 3, cycles);
  m.breathDb = LevelDb(breath[2], sustain[2]);
  const double peak = Peak(r.note);
  m.firstSampleDb = LevelDb(r.note.front(), peak);
  m.lastSampleDb = LevelDb(r.note.back(), peak);
  return m;
}

}  // namespace nadavex::testing
