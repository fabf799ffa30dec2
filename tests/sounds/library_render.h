// Loads the generated files into the real library and renders notes the
// way the program's play driver does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "tuning/play_constants.h"

namespace nadavex::testing {

inline constexpr int kVeena = GAMASYNTH_INSTRUMENT_VEENA;
inline constexpr int kFlute = GAMASYNTH_INSTRUMENT_FLUTE;
inline constexpr int kLeadInSamples = 1653;  // the 15-centisecond rest before every note

const char* TableFileFor(int instrument);

// The drone buffer the program owns and the renderer's input.
struct DroneBuffer {
  std::vector<std::int16_t> samples =
      std::vector<std::int16_t>(GAMASYNTH_DRONE_BUFFER_BYTES / 2, 0);
};

// rdtbsrbn16 on files of the program's folder; returns its code.
std::int32_t LoadIntoLibrary(const std::string& tableFile, const std::string& droneFile,
                             int instrument, DroneBuffer& drone);

struct RenderedNote {
  std::int32_t result = 0;          // dwrbin32's return value
  std::vector<double> note;         // the note's samples, lead-in removed
  std::vector<double> all;          // every sample written
  std::vector<double> tableCycles;  // fundamental's phase in table periods, per note sample
};

// The play driver's note script (the lead-in rest, one note of one point,
// end of phrase, end of script) with the veena's set for the pitch or the
// flute's set, rendered at the program's rate into its play budget.
RenderedNote RenderPlayedNote(int instrument, float hz, int durationCs, int droneWeight,
                              const DroneBuffer& drone);

}  // namespace nadavex::testing
