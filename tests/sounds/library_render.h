// Loads the generated files into the real library and renders notes the
// way the program's play driver does.
#ifndef NADAVEX_TESTS_SOUNDS_LIBRARY_RENDER_H
#define NADAVEX_TESTS_SOUNDS_LIBRARY_RENDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace nadavex::sounds::testing {

inline constexpr int kVeena = 1;
inline constexpr int kFlute = 4;
inline constexpr int kLeadInSamples = 1653;  // the 15-centisecond rest before every note

const char* tableFileFor(int instrument);

// The drone buffer the program owns (90000 bytes) and the renderer's input.
struct DroneBuffer {
  std::vector<std::int16_t> samples = std::vector<std::int16_t>(45000, 0);
};

// rdtbsrbn16 on files of the program's folder; returns its code.
std::int32_t loadIntoLibrary(const std::string& tableFile, const std::string& droneFile,
                             int instrument, DroneBuffer& drone);

struct RenderedNote {
  std::int32_t result = 0;          // dwrbin32's return value
  std::vector<double> note;         // the note's samples, lead-in removed
  std::vector<double> all;          // every sample written
  std::vector<double> tableCycles;  // fundamental's phase in table periods, per note sample
};

// [150, 15, 151, set, freq x 10, dur, 149, 139] with the veena's set for the
// pitch or the flute's set 3, rendered at 11025 into a 100000-byte budget.
RenderedNote renderPlayedNote(int instrument, float hz, int durationCs, int droneWeight,
                              const DroneBuffer& drone);

}  // namespace nadavex::sounds::testing

#endif
