/*
 * Renders notes and tambura plays through the synthesis library and turns them into loudness
 * figures that can be set against each other. Each measurement loads its own buffer, with a drone
 * file or with the silent one, renders into samples and passes them to LoudnessLufs; the drone
 * loop alone is read straight from its file. NoteOverDroneLu then combines a note's figure with a
 * drone's for a given mix weight. A failed load or render gives 0, which callers can tell from a
 * real, negative loudness.
 */
#include "balance_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gamasynth.h"
#include "library_render.h"
#include "loudness.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/wav_file.h"
#include "sounds/generate_sounds.h"

namespace nadavex::testing {

using sounds::kDroneFiles;
using sounds::kSampleRate;
using sounds::kSilenceFile;
using sounds::ReadWav16Mono;

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// The library fills the buffer as raw bytes, hence the cast, and returns 0 on success.
bool Load(const std::string& folder, int instrument, const std::string& drone,
          DroneBuffer& buffer) {
  return rdtbsrbn16(InFolder(folder, TableFileFor(instrument)).c_str(),
                    InFolder(folder, drone).c_str(),
                    reinterpret_cast<std::uint8_t*>(buffer.samples.data()), instrument, 0) == 0;
}

}  // namespace

std::vector<BalanceNote> BalanceNotes() {
  struct Sruthi {
    const char* drone;
    double sa;
  };
  const Sruthi sruthis[] = {{kDroneFiles[0].name, kDroneFiles[0].saHz},
                            {kDroneFiles[2].name, kDroneFiles[2].saHz},
                            {kDroneFiles[4].name, kDroneFiles[4].saHz}};
  struct Named {
    const char* name;
    double ratio;
  };
  const Named notes[] = {{"Sa", 1.0}, {"pa", 1.5}, {"upper Sa", 2.0}};
  std::vector<BalanceNote> out;
  for (int instrument : {kVeena, kFlute}) {
    for (const Sruthi& s : sruthis) {
      for (const Named& n : notes) {
        // The flute plays two octaves above the veena's Sa.
        const double sa = instrument == kFlute ? 4 * s.sa : s.sa;
        // Rounded to float first, because NoteLufs hands the library a float: the listed pitch is
        // then exactly the one played.
        out.push_back({instrument, s.drone, static_cast<double>(static_cast<float>(sa * n.ratio)),
                       std::string(instrument == kFlute ? "flute " : "veena ") + n.name + " over " +
                           s.drone});
      }
    }
  }
  return out;
}

Range PlayTamburaLufs(const std::string& folder, const std::string& drone) {
  DroneBuffer buffer;
  if (!Load(folder, kVeena, drone, buffer)) return {};
  // Starts inside out, so that the first play sets both ends.
  Range range{1e9, -1e9, 0};
  double energy = 0;
  const std::int32_t script[] = {GAMASYNTH_REST, kTamburaCs, GAMASYNTH_PHRASE_END,
                                 GAMASYNTH_SCRIPT_END};
  std::vector<std::int16_t> out(GAMASYNTH_PLAY_BUFFER_BYTES / 2);
  for (int play = 0; play < 4; ++play) {
    // The same buffer serves all four plays without a reload, which lets each go on from where the
    // last left the loop.
    const std::int32_t count =
        dwrbin32(script, out.data(), GAMASYNTH_PLAY_BUDGET_BYTES, buffer.samples.data(),
                 kSampleRate, kVeena, kTamburaWeight, 0);
    if (count <= 0) return {};
    const std::vector<double> x(out.begin(), out.begin() + count);
    const double lufs = LoudnessLufs(x, kSampleRate, Extent::kOnce);
    range.low = std::min(range.low, lufs);
    range.high = std::max(range.high, lufs);
    // Averages power, not decibels: two plays at -20 and two at -30 give 0.0055, or -22.6 LUFS,
    // where the plain mean would be -25.
    energy += std::pow(10.0, lufs / 10) / 4;
  }
  range.mean = 10 * std::log10(energy);
  return range;
}

double DroneLufs(const std::string& folder, const std::string& drone) {
  const auto wav = ReadWav16Mono(InFolder(folder, drone));
  if (!wav) return 0;
  return LoudnessLufs(ToDouble(wav->samples), kSampleRate, Extent::kLoop);
}

double NoteLufs(const std::string& folder, int instrument, double hz) {
  DroneBuffer buffer;
  if (!Load(folder, instrument, kSilenceFile, buffer)) return 0;
  const RenderedNote r =
      RenderPlayedNote(instrument, static_cast<float>(hz), kPlayButtonCs, 0, buffer);
  if (r.note.empty()) return 0;
  return LoudnessLufs(r.note, kSampleRate, Extent::kOnce);
}

// The common divisor w + 10 cancels, leaving 10 / w: weight 10 adds nothing, weight 5 adds 6 dB.
// The weight must be above 0.
double NoteOverDroneLu(double noteLufs, double droneLufs, int weight) {
  // In the mix the note is scaled by 10 / (w + 10) and the drone by w / (w + 10).
  return noteLufs - droneLufs + 20 * std::log10(10.0 / weight);
}

}  // namespace nadavex::testing
