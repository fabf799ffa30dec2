#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playback/synth_library.h"

namespace nadavex::testing {

// A synthesis library with canned results that records its calls. A render
// with a positive result writes that many samples of a ramp (0, 1, 2 ...).
class FakeSynth : public SynthLibrary {
 public:
  std::string Bind() override;
  int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                     int32_t instrument, int32_t debug) override;
  int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                   const int16_t* droneBuf, int32_t rate, int32_t instrument, int32_t droneWeight,
                   int32_t debug) override;

  std::string bindError;
  int32_t loadResult = 0;
  int32_t renderResult = 1000;

  struct Load {
    std::string table;
    std::string drone;
    const uint8_t* droneBuf;
    int32_t instrument;
    int32_t debug;
  };
  struct Render {
    std::vector<int32_t> script;  // up to and including the end of script
    const int16_t* outBuf;
    int32_t outBytes;
    const int16_t* droneBuf;
    int32_t rate;
    int32_t instrument;
    int32_t weight;
    int32_t debug;
  };
  int binds = 0;
  std::vector<Load> loads;
  std::vector<Render> renders;
};

}  // namespace nadavex::testing
