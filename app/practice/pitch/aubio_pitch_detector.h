#pragma once

#include <memory>
#include <vector>

#include "practice/sing/pitch_detector.h"

namespace nadavex::pitch {

// aubio's YIN pitch detector computed through the FFT ("yinfast") over
// windows of 2048 samples (46 ms at 44100 Hz) every 441 samples (10 ms),
// with the hop's level beside it. YIN looks for the period at half the rate
// (the voice low-passed, every second sample kept), which halves its work;
// the period and its confidence are then made exact on the window at the
// full rate. aubio 0.4.9's spectrally weighted "yinfft" is not used: it
// reports a confidence of 0 for most sung pitches and reads a tone with weak
// upper harmonics up to 70 cents sharp.
class AubioPitchDetector : public sing::PitchDetector {
 public:
  static constexpr unsigned kRate = 44100;
  static constexpr std::size_t kWindow = 2048;
  static constexpr std::size_t kHop = 441;

  // Throws std::runtime_error for a method other than "yinfast".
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
  std::vector<float> taps_;   // the low-pass before half the samples are dropped
  std::vector<float> input_;  // the last hop, after the samples the filter still needs
  std::size_t phase_ = 0;     // where in the next hop the first kept sample is
  std::vector<float> full_;   // the latest kWindow samples at the full rate
};

std::unique_ptr<sing::PitchDetector> MakeAubioPitchDetector();

}  // namespace nadavex::pitch
