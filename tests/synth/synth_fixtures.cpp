/*
 * Builds test input as byte vectors and wraps the renderer and the message handler for the tests.
 * The renderer works on global store state, so that must be set up before a render. Recorded boxes
 * sit in one list shared by all recorders, so only one recorder should be alive at a time.
 */
#include "synth_fixtures.h"

#include <algorithm>

#include "gamasynth.h"

namespace nadavex::testing {

TableFile& TableFile::word(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value & 0xff));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
  return *this;
}

TableFile& TableFile::raw(std::vector<uint8_t> extra) {
  bytes_.insert(bytes_.end(), extra.begin(), extra.end());
  return *this;
}

std::vector<uint8_t> droneFile(const std::vector<uint8_t>& data, uint8_t headerFill) {
  std::vector<uint8_t> bytes(GAMASYNTH_DRONE_HEADER_BYTES + data.size(), headerFill);
  std::copy(data.begin(), data.end(), bytes.begin() + GAMASYNTH_DRONE_HEADER_BYTES);
  return bytes;
}

std::vector<uint8_t> sampleBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    // Going through unsigned keeps the bit pattern: -2 becomes 0xfffe, stored as fe, ff.
    const auto u = static_cast<uint16_t>(s);
    bytes.push_back(static_cast<uint8_t>(u & 0xff));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return bytes;
}

namespace {
// The handler is a plain function pointer, so the recorder needs one sink.
std::vector<Box>& recorded() {
  static std::vector<Box> boxes;
  return boxes;
}
void recordBox(const char* text, const char* title) {
  // Box copies both strings, so neither pointer has to outlive the call.
  recorded().push_back({text, title});
}
}  // namespace

BoxRecorder::BoxRecorder() {
  recorded().clear();
  gamasynth_set_message_handler(recordBox);
}

BoxRecorder::~BoxRecorder() {
  gamasynth_set_message_handler(nullptr);
}

const std::vector<Box>& BoxRecorder::boxes() const {
  return recorded();
}

std::vector<std::string> BoxRecorder::texts() const {
  std::vector<std::string> out;
  for (const Box& b : recorded()) out.push_back(b.text);
  return out;
}

void resetDroneCursor() {
  // Tests may have set these globals already, so both are put back after the render.
  const int32_t savedStages = numtb;
  const int32_t savedLen = srlen;
  numtb = 6;
  srlen = 1;
  const int32_t script[] = {GAMASYNTH_REST, 1, GAMASYNTH_PHRASE_END};
  const int16_t drone[1] = {0};
  int16_t out[2];
  // At rate 100 a rest of 1 cs is 100 * 1 / 100 = 1 sample, which takes the position to the end of
  // the one-sample drone.
  dwrbin32(script, out, 2, drone, 100, 1, 0, 0);
  numtb = savedStages;
  srlen = savedLen;
}

Rendered render(const std::vector<int32_t>& script, const std::vector<int16_t>& drone,
                int32_t instrument, int32_t droneWeight, int32_t outBytes, int32_t rate,
                int32_t debug, int16_t fill) {
  Rendered r;
  // The extra sample is needed because a rest may write index outBytes / 2; 1001 bytes give 501
  // samples.
  r.out.assign(static_cast<size_t>(outBytes / 2 + 1), fill);
  r.result = dwrbin32(script.data(), r.out.data(), outBytes, drone.data(), rate, instrument,
                      droneWeight, debug);
  return r;
}

}  // namespace nadavex::testing
