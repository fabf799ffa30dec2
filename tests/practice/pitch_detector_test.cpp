// aubio's detector on generated voices: the mean pitch within cents, no
// octave errors, and the voice found over noise and the drone.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/sing/just_swaras.h"
#include "practice/sing/pitch_track.h"
#include "singing_signal.h"

namespace nadavex {
namespace {

using testing::SingingVoice;

struct DetectorCase {
  std::string name;
  SingingVoice voice;
  double maxMeanError;  // cents, mean of the confident frames from the true pitch
  friend void PrintTo(const DetectorCase& c, std::ostream* os) { *os << c.name; }
};

struct Detected {
  double voicedShare = 0.0;
  double meanError = 0.0;
  double worstError = 0.0;
};

// Runs a voice through the detector, hop by hop, and compares every
// confident frame past the first 0.1 s with the voice's pitch at the middle
// of the frame's window.
Detected Detect(const SingingVoice& voice) {
  const testing::SingingSignal signal = testing::MakeSingingVoice(voice);
  pitch::AubioPitchDetector detector;
  const sing::VoiceGate gate;
  const std::size_t hop = detector.HopSize();
  std::vector<float> samples(hop);
  Detected d;
  std::size_t frames = 0, voiced = 0;
  double sum = 0.0;
  for (std::size_t at = 0; at + hop <= signal.samples.size(); at += hop) {
    for (std::size_t i = 0; i < hop; ++i) samples[i] = signal.samples[at + i] / 32768.0f;
    const sing::PitchFrame frame = detector.Analyse(samples.data());
    if (at < 4410) continue;
    ++frames;
    if (frame.confidence < gate.minConfidence || frame.hz <= 0.0) continue;
    ++voiced;
    const std::size_t middle = at + hop - pitch::AubioPitchDetector::kWindow / 2;
    const double error = sing::CentsOver(frame.hz, voice.hz) - signal.centsOffset[middle];
    sum += error;
    d.worstError = std::max(d.worstError, std::abs(error));
  }
  d.voicedShare = frames ? static_cast<double>(voiced) / frames : 0.0;
  d.meanError = voiced ? sum / voiced : 1e9;
  return d;
}

SingingVoice Steady(double hz) {
  SingingVoice v;
  v.hz = hz;
  return v;
}

SingingVoice Sung(double hz, std::uint64_t seed) {
  SingingVoice v;
  v.hz = hz;
  v.seconds = 3.0;
  v.vibratoHz = 5.0 + 0.2 * static_cast<double>(seed % 6);
  v.vibratoCents = 30.0;
  v.jitterCents = 6.0;
  v.snrDb = 20.0;
  v.droneSaHz = 146.83;
  v.seed = seed;
  return v;
}

class PitchDetectorTest : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(PitchDetectorTest, FindsThePitchWithoutOctaveErrors) {
  const DetectorCase& c = GetParam();
  const Detected d = Detect(c.voice);
  EXPECT_GE(d.voicedShare, 0.95);
  EXPECT_LE(std::abs(d.meanError), c.maxMeanError);
  // An octave or fifth error, or a frame of the drone, would be hundreds.
  EXPECT_LT(d.worstError, 40.0);
}

INSTANTIATE_TEST_SUITE_P(
    Voices, PitchDetectorTest,
    // The ends of the range a voice is taken in (VoiceGate) first.
    ::testing::Values(DetectorCase{"steady_62Hz", Steady(62.0), 1.0},
                      DetectorCase{"steady_1280Hz", Steady(1280.0), 1.0},
                      DetectorCase{"steady_80Hz", Steady(80.0), 1.0},
                      DetectorCase{"steady_220Hz", Steady(220.0), 1.0},
                      DetectorCase{"steady_1000Hz", Steady(1000.0), 1.0},
                      DetectorCase{"sung_80Hz", Sung(80.0, 1), 2.0},
                      DetectorCase{"sung_123Hz", Sung(123.5, 2), 2.0},
                      DetectorCase{"sung_pa_220Hz", Sung(220.25, 3), 2.0},
                      DetectorCase{"sung_upper_sa_294Hz", Sung(293.66, 4), 2.0},
                      DetectorCase{"sung_440Hz", Sung(440.0, 5), 2.0},
                      DetectorCase{"sung_660Hz", Sung(660.0, 6), 2.0},
                      DetectorCase{"sung_1000Hz", Sung(1000.0, 7), 2.0}),
    [](const ::testing::TestParamInfo<DetectorCase>& info) { return info.param.name; });

TEST(PitchDetectorQuiet, SilenceAndNoiseAreNotConfidentVoice) {
  SingingVoice noise = Steady(220.0);
  noise.level = 0.001;
  noise.snrDb = -40.0;  // white noise a hundred times the voice
  const Detected d = Detect(noise);
  EXPECT_LT(d.voicedShare, 0.05);
}

}  // namespace
}  // namespace nadavex
