#pragma once

#include <memory>

#include "pitch_detector.h"

namespace nadavex::pitch {

// aubio's YIN pitch detector computed through the FFT ("yinfast"): windows
// of 2048 samples (46 ms at 44100 Hz) every 441 samples (10 ms), with the
// hop's level beside it. aubio 0.4.9's spectrally weighted "yinfft" is not
// used: it reports a confidence of 0 for most sung pitches and reads a tone
// with weak upper harmonics up to 70 cents sharp.
class AubioPitchDetector : public sing::PitchDetector {
 public:
  static constexpr unsigned kRate = 44100;
  static constexpr std::size_t kWindow = 2048;
  static constexpr std::size_t kHop = 441;

  // Throws std::runtime_error when aubio refuses `method`.
  explicit AubioPitchDetector(const char* method = "yinfast");
  ~AubioPitchDetector() override;
  AubioPitchDetector(const AubioPitchDetector&) = delete;
  AubioPitchDetector& operator=(const AubioPitchDetector&) = delete;

  std::size_t HopSize() const override { return kHop; }
  unsigned SampleRate() const override { return kRate; }
  sing::PitchFrame Analyse(const float* hop) override;

 private:
  struct Aubio;
  std::unique_ptr<Aubio> aubio_;
};

std::unique_ptr<sing::PitchDetector> MakeAubioPitchDetector();

}  // namespace nadavex::pitch
