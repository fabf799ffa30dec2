// The generated drones against what a tambura should sound like: a steady
// level, a real bloom after every pluck, a bright band on every string (the
// low Sa included) with a formant that sweeps down, a dark enough whole,
// slow swells of each partial, plucks that differ a little, and a loop seam
// that linear prediction cannot find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data_paths.h"
#include "drone_measures.h"
#include "loudness.h"
#include "signal_analysis.h"
#include "sound/deterministic_random.h"
#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"
#include "sound/wav_file.h"
#include "sounds/generate_sounds.h"

namespace nadavex::sounds {

// Names the drone in test output (defined beside the drone file tests).
void PrintTo(const SruthiDrone& drone, std::ostream* os);

namespace {

using testing::BinPath;

class DroneTargets : public ::testing::TestWithParam<SruthiDrone> {
 protected:
  void SetUp() override {
    const auto wav = ReadWav16Mono(BinPath(GetParam().name));
    ASSERT_TRUE(wav) << GetParam().name;
    x_ = testing::ToDouble(wav->samples);
  }
  std::vector<double> x_;
};

TEST_P(DroneTargets, MomentaryLevelStaysWithinSevenDb) {
  EXPECT_LE(testing::LevelRangeDb(x_), 7.0);
}

// Measured on the whole drone: the strings still ringing from earlier
// plucks share the band with the new one.
TEST_P(DroneTargets, EveryPluckBloomsThenStaysBright) {
  const std::vector<double> band = testing::BrightBand(x_, kSampleRate, testing::Extent::kLoop);
  for (std::size_t pluck : testing::DronePluckSamples()) {
    SCOPED_TRACE("pluck at sample " + std::to_string(pluck));
    const testing::Bloom bloom = testing::BloomAfter(band, pluck);
    EXPECT_GE(bloom.riseDb, 6.0);
    EXPECT_GE(bloom.peakSeconds, 0.15);
    EXPECT_LE(bloom.peakSeconds, 0.30);
    EXPECT_GE(testing::BandEdgeHz(x_, pluck + kSampleRate / 5), 3300.0);
  }
}

// Over the whole loop: no more than a quarter of the A-weighted power in
// 2-5 kHz, and the power-weighted centroid at most 1 kHz, so that an hour
// of it does not tire the ear.
TEST_P(DroneTargets, IsDarkerThanTheNotesItAccompanies) {
  const testing::LongTermSpectrum lt = testing::MeasureLongTermSpectrum(x_);
  EXPECT_LE(lt.brightShare, 0.25);
  EXPECT_LE(lt.centroidHz, 1000.0);
}

// Each string's jawari formant: a band standing 3 dB or more over the
// median partial, at 2.5 kHz or above 0.2 s after the pluck and at 1.5 kHz
// or below by 2 s.
TEST_P(DroneTargets, EveryStringsFormantSweepsDown) {
  for (const TamburaString& string : TamburaStrings()) {
    SCOPED_TRACE(string.ratio);
    TamburaVoice voice(0.5 * GetParam().saHz);
    DeterministicRandom random(7);
    std::vector<double> note(kDroneCycleSamples, 0.0);
    voice.Start(GetParam().saHz, string, VariedPluck(random), 11, kDroneCycleSamples);
    voice.AddTo(note.data(), note.size());
    const testing::Formant early = testing::FormantAt(note, GetParam().saHz * string.ratio, 0.2);
    const testing::Formant late = testing::FormantAt(note, GetParam().saHz * string.ratio, 2.0);
    EXPECT_GE(early.riseDb, 3.0);
    EXPECT_GE(early.centreHz, 2500.0);
    EXPECT_GE(late.riseDb, 3.0);
    EXPECT_LE(late.centreHz, 1500.0);
  }
}

TEST_P(DroneTargets, SeamIsInvisibleToLinearPrediction) {
  EXPECT_LE(testing::SeamResidualRatio(x_), 0.5);
}

// The file's plucks against the same cycle made without variation: how
// much each one's strength and bloom differ from its unvaried twin's.
TEST_P(DroneTargets, TheFourPlucksDifferALittle) {
  std::size_t index = 0;
  while (std::string(kDroneFiles[index].name) != GetParam().name) ++index;
  const std::vector<double> nominal =
      RenderTamburaCycle(GetParam().saHz, kDroneSeed + index, /*varied=*/false);
  const std::vector<double>& varied = x_;  // spreads below ignore the file's scale
  const std::vector<double> nominalBand =
      testing::BrightBand(nominal, kSampleRate, testing::Extent::kLoop);
  const std::vector<double> variedBand =
      testing::BrightBand(varied, kSampleRate, testing::Extent::kLoop);
  std::vector<double> strength, bloom;
  for (std::size_t pluck : testing::DronePluckSamples()) {
    auto levelDb = [&](const std::vector<double>& x) {
      return 20 * std::log10(testing::Rms(std::span(x).subspan(pluck, kSampleRate / 2)));
    };
    strength.push_back(levelDb(varied) - levelDb(nominal));
    bloom.push_back(testing::BloomAfter(variedBand, pluck).riseDb -
                    testing::BloomAfter(nominalBand, pluck).riseDb);
  }
  for (const auto* figure : {&strength, &bloom}) {
    const auto [low, high] = std::minmax_element(figure->begin(), figure->end());
    EXPECT_GE(*high - *low, 0.3) << (figure == &strength ? "strength" : "bloom")
                                 << ": plucks alike";
    EXPECT_LE(*high - *low, 4.0) << (figure == &strength ? "strength" : "bloom")
                                 << ": plucks too different";
  }
}

INSTANTIATE_TEST_SUITE_P(Sruthis, DroneTargets, ::testing::ValuesIn(kDroneFiles),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

// Each string alone: from h2 up every partial swells and fades slowly,
// by 2-4 dB once the decay is taken out.
TEST(TamburaSwell, PartialsUndulateByTwoToFourDb) {
  for (const TamburaString& string : TamburaStrings()) {
    const double sa = 164.8, hz = sa * string.ratio;
    TamburaVoice voice(hz);
    DeterministicRandom random(3);
    std::vector<double> note(kDroneCycleSamples, 0.0);
    voice.Start(sa, string, NominalPluck(random), 5, kDroneCycleSamples);
    voice.AddTo(note.data(), note.size());
    double sum = 0;
    for (int h = 2; h <= 6; ++h) {
      const double swell = testing::PartialSwellDb(note, h * hz, 1.5, 3.5);
      EXPECT_LE(swell, 5.0) << "h" << h << " of " << hz << " Hz";
      sum += swell;
    }
    EXPECT_GE(sum / 5, 2.0) << hz << " Hz";
    EXPECT_LE(sum / 5, 4.0) << hz << " Hz";
    // The fundamental does not swell: it carries the pitch.
    EXPECT_LT(testing::PartialSwellDb(note, hz, 0.5, 3.5), 0.5) << hz << " Hz";
  }
}

}  // namespace
}  // namespace nadavex::sounds
