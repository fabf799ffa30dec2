#include "note_measures.h"

#include <cmath>

#include "generate_sounds.h"
#include "signal_analysis.h"
#include "sound_constants.h"

namespace nadavex::sounds::testing {
namespace {

constexpr int kNoteCs = kPlayButtonCs;
constexpr std::size_t kTwentyMs = kSampleRate / 50;
constexpr std::size_t kCentroidWindow = 2048;
constexpr std::size_t kAttackSamples = 1320;  // the veena's first stage

std::size_t at(double seconds) {
  return static_cast<std::size_t>(seconds * kSampleRate);
}

}  // namespace

bool loadInstrument(int instrument, DroneBuffer& drone) {
  return loadIntoLibrary(tableFileFor(instrument), kSilenceFile, instrument, drone) == 0;
}

double levelDb(double value, double reference) {
  const double v = std::abs(value);
  return v > 0.0 && reference > 0.0 ? analysis::toDb(v / reference) : -200.0;
}

VeenaShape measureVeenaShape(float hz, const DroneBuffer& drone) {
  const RenderedNote r = renderPlayedNote(kVeena, hz, kNoteCs, 0, drone);
  if (r.note.size() <= kTwentyMs) return {0, -200, 0};
  const double loudest = analysis::loudestWindowRms(r.note, kTwentyMs);
  const double last = analysis::windowRms(r.note, r.note.size() - kTwentyMs, kTwentyMs);
  return {levelDb(last, loudest), levelDb(analysis::windowRms(r.note, at(0.5), kTwentyMs), loudest),
          levelDb(r.note.front(), analysis::peak(r.note))};
}

double centroidAtHz(const RenderedNote& r, double seconds) {
  const std::size_t start = at(seconds);
  if (start + kCentroidWindow > r.note.size()) return 0.0;
  return analysis::spectralCentroidHz(std::span(r.note).subspan(start, kCentroidWindow),
                                      kSampleRate);
}

double noteLoudnessLufs(const RenderedNote& r) {
  return analysis::integratedLoudnessLufs(r.note, kSampleRate);
}

double attackResidueDb(const RenderedNote& r, float hz) {
  if (r.note.size() < kAttackSamples) return 0.0;
  const std::span attack = std::span(r.note).first(kAttackSamples);
  return 10.0 * std::log10(analysis::harmonicResidue(
                    attack, kSampleRate, hz, [&](std::size_t n) { return r.tableCycles[n]; }));
}

BoundaryStep measureBoundary(float topHz, const DroneBuffer& drone) {
  const RenderedNote below = renderPlayedNote(kVeena, topHz - 0.1f, kNoteCs, 0, drone);
  const RenderedNote above = renderPlayedNote(kVeena, topHz + 0.1f, kNoteCs, 0, drone);
  BoundaryStep step{};
  for (std::size_t i = 0; i < kCentroidTimes.size(); ++i) {
    const double b = centroidAtHz(below, kCentroidTimes[i]);
    const double a = centroidAtHz(above, kCentroidTimes[i]);
    step.centroidChangePercent[i] = b > 0.0 ? 100.0 * (a - b) / b : 100.0;
  }
  step.loudnessStepLu = noteLoudnessLufs(above) - noteLoudnessLufs(below);
  return step;
}

std::vector<float> programNotes(int instrument) {
  std::vector<float> notes;
  for (const auto& d : kDroneFiles) {
    for (double ratio : {1.0, 1.25, 4.0 / 3.0, 1.5, 2.0}) {
      notes.push_back(static_cast<float>(d.saHz * ratio * (instrument == kFlute ? 4 : 1)));
    }
  }
  return notes;
}

double pitchErrorCents(int instrument, float hz, const DroneBuffer& drone) {
  const RenderedNote r = renderPlayedNote(instrument, hz, kNoteCs, 0, drone);
  if (r.note.empty()) return 1200.0;
  const double found = analysis::strongestPartialHz(r.note, kSampleRate, hz * 0.97, hz * 1.03);
  return 1200.0 * std::log2(found / hz);
}

double meanProgramLoudnessLufs(int instrument, int durationCs, const DroneBuffer& drone) {
  const std::vector<float> notes = programNotes(instrument);
  double sum = 0.0;
  for (float hz : notes)
    sum += noteLoudnessLufs(renderPlayedNote(instrument, hz, durationCs, 0, drone));
  return sum / static_cast<double>(notes.size());
}

FluteMotion measureFluteMotion(float hz, const DroneBuffer& drone) {
  const RenderedNote r = renderPlayedNote(kFlute, hz, kNoteCs, 0, drone);
  FluteMotion m{};
  if (r.note.size() < at(1.25)) return m;
  auto relative = [&](double fromSeconds, std::array<double, 2>& out) {
    const std::vector<double> a = analysis::harmonicAmplitudes(
        r.note, at(fromSeconds), at(0.1), 3, [&](std::size_t n) { return r.tableCycles[n]; });
    out = {levelDb(a[1], a[0]), levelDb(a[2], a[0])};
  };
  relative(0.10, m.earlyDb);
  relative(1.13, m.lateDb);
  const double peak = analysis::peak(r.note);
  m.firstSampleDb = levelDb(r.note.front(), peak);
  m.lastSampleDb = levelDb(r.note.back(), peak);
  return m;
}

}  // namespace nadavex::sounds::testing
