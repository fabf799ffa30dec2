/*
 * Answers the synthesis calls with preset results and keeps their arguments for the test. Paths
 * and scripts are copied, while buffers are recorded by address only.
 */
#include "fake_synth.h"

#include "playback/note_scripts.h"

namespace nadavex::testing {

std::string FakeSynth::Bind() {
  ++binds;
  return bindError;
}

int32_t FakeSynth::rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                              int32_t instrument, int32_t debug) {
  // Both paths become std::string here, so neither may be null.
  loads.push_back({tablePath, dronePath, droneBuf, instrument, debug});
  return loadResult;
}

int32_t FakeSynth::dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                            const int16_t* droneBuf, int32_t rate, int32_t instrument,
                            int32_t droneWeight, int32_t debug) {
  Render render{{}, outBuf, outBytes, droneBuf, rate, instrument, droneWeight, debug};
  // The program's scripts are at most 8 words and end with the end code.
  for (int i = 0; i < 8; ++i) {
    // Stored before the check, so the recorded script includes its end code.
    render.script.push_back(script[i]);
    if (script[i] == kScriptEnd) break;
  }
  // Recorded whatever the result; a zero or negative one leaves `outBuf` untouched.
  renders.push_back(render);
  for (int32_t i = 0; i < renderResult && i <= outBytes / 2; ++i) {
    outBuf[i] = static_cast<int16_t>(i);
  }
  return renderResult;
}

}  // namespace nadavex::testing
