/*
 * Loads a table file and a drone file into the real library and renders single notes through it,
 * with a phase track computed alongside the samples. The render call names no tables, so
 * LoadIntoLibrary has to run first for the same instrument, and the buffer it took is the one to
 * pass on. RenderPlayedNote then builds a script, renders it and cuts off the lead-in.
 */
#include "library_render.h"

#include <cmath>

#include "data_paths.h"
#include "gamasynth.h"
#include "sound/sound_constants.h"
#include "sounds/flute_design.h"
#include "sounds/generate_sounds.h"
#include "sounds/veena_ranges.h"

namespace nadavex::testing {

using sounds::kFluteSetPlayed;
using sounds::kFluteTableFile;
using sounds::kSampleRate;
using sounds::kVeenaTableFile;

const char* TableFileFor(int instrument) {
  return instrument == kFlute ? kFluteTableFile : kVeenaTableFile;
}

std::int32_t LoadIntoLibrary(const std::string& tableFile, const std::string& droneFile,
                             int instrument, DroneBuffer& drone) {
  return rdtbsrbn16(BinPath(tableFile).c_str(), BinPath(droneFile).c_str(),
                    reinterpret_cast<std::uint8_t*>(drone.samples.data()), instrument, 0);
}

RenderedNote RenderPlayedNote(int instrument, float hz, int durationCs, int droneWeight,
                              const DroneBuffer& drone) {
  const int set = instrument == kVeena ? VeenaTableSet(hz) : kFluteSetPlayed;
  // Tenths of Hz, halfway cases to the even integer, as the play driver does.
  const auto pitch = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(hz) * 10.0));
  const std::int32_t script[] = {
      GAMASYNTH_REST, kLeadInCs,  GAMASYNTH_NOTE(1),    set,
      pitch,          durationCs, GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
  std::vector<std::int16_t> out(GAMASYNTH_PLAY_BUFFER_BYTES / 2, 0);
  RenderedNote r;
  r.result = dwrbin32(script, out.data(), GAMASYNTH_PLAY_BUDGET_BYTES, drone.samples.data(),
                      kSampleRate, instrument, droneWeight, 0);
  // A result above zero is used as the count of samples written; otherwise the three vectors stay
  // empty and result keeps the code.
  if (r.result <= 0) return r;
  r.all.assign(out.begin(), out.begin() + r.result);
  if (r.result > kLeadInSamples) r.note.assign(r.all.begin() + kLeadInSamples, r.all.end());
  // The renderer's phase: a single-precision sum of one rounded increment.
  const int tlen = tblsize[set];
  const auto phinc = static_cast<float>(static_cast<double>(tlen * pitch) / kSampleRate / 10.0);
  // Kept in float so that rounding builds up as in the renderer. The sum steps before it is
  // stored, so entry 0 is one increment, not zero.
  float phase = 0.0f;
  for (std::size_t n = 0; n < r.note.size(); ++n) {
    phase = phase + phinc;
    r.tableCycles.push_back(static_cast<double>(phase) / tlen);
  }
  return r;
}

}  // namespace nadavex::testing
