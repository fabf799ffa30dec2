#pragma once

#include <cstddef>

namespace nadavex::sing {

// What a detector makes of one hop of the voice.
struct PitchFrame {
  double hz = 0.0;          // 0 when it found none
  double confidence = 0.0;  // 0 to 1
  double levelDb = -120.0;  // of the hop, dB under full scale
};

// A pitch detector fed the voice hop by hop (samples -1 to 1); each call
// analyses the window ending with that hop.
class PitchDetector {
 public:
  virtual ~PitchDetector() = default;
  virtual std::size_t HopSize() const = 0;
  virtual unsigned SampleRate() const = 0;
  virtual PitchFrame Analyse(const float* hop) = 0;
};

}  // namespace nadavex::sing
