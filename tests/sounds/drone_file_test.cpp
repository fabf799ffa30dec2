// The generated tambura drones as files: format, loop seam, pitch, levels
// and the falling brightness between plucks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "data_paths.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/wav_file.h"
#include "sounds/generate_sounds.h"

namespace nadavex::sounds {

// Names the drone in test output instead of its bytes.
void PrintTo(const SruthiDrone& drone, std::ostream* os) {
  *os << drone.name;
}

namespace {

using testing::BinPath;
using testing::PercentileRank;

std::vector<double> LoadDrone(const std::string& name) {
  const auto wav = ReadWav16Mono(BinPath(name));
  if (!wav) {
    ADD_FAILURE() << name << " is not a canonical 16-bit mono wave file";
    return {};
  }
  return testing::ToDouble(wav->samples);
}

class DroneFile : public ::testing::TestWithParam<SruthiDrone> {
 protected:
  void SetUp() override { x_ = LoadDrone(GetParam().name); }
  std::vector<double> x_;
};

TEST_P(DroneFile, IsOneFourSecondCycleAtTheOutputRate) {
  const auto wav = ReadWav16Mono(BinPath(GetParam().name));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sampleRate, kSampleRate);
  EXPECT_EQ(wav->samples.size(), static_cast<std::size_t>(kDroneCycleSamples));
  EXPECT_LE(wav->samples.size() * 2, std::size_t{GAMASYNTH_DRONE_BUFFER_BYTES})
      << "longer than the program's drone buffer";
}

// The renderer wraps from the last sample to the first: that step and the
// curvature across it must look like any other step of the recording.
TEST_P(DroneFile, LoopSeamRanksLikeAnInteriorStep) {
  ASSERT_GT(x_.size(), 3u);
  const std::size_t n = x_.size();
  std::vector<double> steps, bends;
  for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(x_[i] - x_[i - 1]));
  for (std::size_t i = 1; i + 1 < n; ++i)
    bends.push_back(std::abs(x_[i + 1] - 2 * x_[i] + x_[i - 1]));
  const double seamStep = std::abs(x_[0] - x_[n - 1]);
  const double bendAfter = std::abs(x_[1] - 2 * x_[0] + x_[n - 1]);
  const double bendBefore = std::abs(x_[0] - 2 * x_[n - 1] + x_[n - 2]);
  EXPECT_LT(PercentileRank(steps, seamStep), 90.0);
  EXPECT_LT(PercentileRank(bends, bendAfter), 90.0);
  EXPECT_LT(PercentileRank(bends, bendBefore), 90.0);
}

// Low Sa, Pa and Sa (with its sharp twin) are the loudest low partials.
TEST_P(DroneFile, StrongestLowPartialsAreLowSaPaAndSa) {
  ASSERT_FALSE(x_.empty());
  const double sa = GetParam().saHz;
  const double rate = kSampleRate;
  for (double ratio : {0.5, 0.75, 1.0}) {
    const double found =
        testing::StrongestPartialHz(x_, rate, sa * (ratio - 0.1), sa * (ratio + 0.1));
    EXPECT_NEAR(found / (sa * ratio), 1.0, 0.004) << "partial at " << ratio << " x Sa";
  }
  // ...and they outrank every other peak below 1.2 x Sa.
  const std::vector<double> spectrum = testing::MagnitudeSpectrum(x_, 1 << 17);
  const double binHz = rate / (1 << 17);
  auto levelNear = [&](double hz) {
    const auto k = static_cast<std::size_t>(std::lround(hz / binHz));
    return *std::max_element(spectrum.begin() + static_cast<long>(k) - 8,
                             spectrum.begin() + static_cast<long>(k) + 9);
  };
  const double weakest = std::min({levelNear(0.5 * sa), levelNear(0.75 * sa), levelNear(sa)});
  for (std::size_t k = 1; k < static_cast<std::size_t>(1.2 * sa / binHz); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    const bool nearMain =
        std::abs(hz - 0.5 * sa) < 2 || std::abs(hz - 0.75 * sa) < 2 || std::abs(hz - sa) < 2;
    if (!nearMain) {
      EXPECT_LT(spectrum[k], weakest) << "stray peak at " << hz << " Hz";
    }
  }
}

TEST_P(DroneFile, LevelsSitUnderNotesWithHeadroom) {
  ASSERT_FALSE(x_.empty());
  const double rmsDb = testing::Dbfs(testing::Rms(x_));
  const double peak = testing::Peak(x_);
  EXPECT_NEAR(rmsDb, -17.8, 1.0);
  EXPECT_LE(peak, kPeakLimit);
  const double crestDb = testing::ToDb(peak / testing::Rms(x_));
  EXPECT_GT(crestDb, 11.0);
  EXPECT_LT(crestDb, 18.0);
}

// After every pluck the band of harmonics is widest and then narrows: the
// centroid shortly after each pluck is above the one just before the next.
TEST_P(DroneFile, BrightnessFallsBetweenPlucks) {
  ASSERT_FALSE(x_.empty());
  const int window = 2048;
  for (double pluck : {0.2, 1.0, 1.8, 2.6}) {
    const double next = pluck == 2.6 ? 4.2 : pluck + 0.8;
    auto centroidAt = [&](double seconds) {
      std::vector<double> part(window);
      const auto start = static_cast<std::size_t>(seconds * kSampleRate);
      for (int i = 0; i < window; ++i)
        part[static_cast<std::size_t>(i)] = x_[(start + i) % x_.size()];
      return testing::SpectralCentroidHz(part, kSampleRate);
    };
    EXPECT_GT(centroidAt(pluck + 0.05), centroidAt(next - 0.25)) << "pluck at " << pluck << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Sruthis, DroneFile, ::testing::ValuesIn(kDroneFiles),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

TEST(SilenceFile, IsAsLongAsADroneAndSilent) {
  const auto wav = ReadWav16Mono(BinPath(kSilenceFile));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sampleRate, kSampleRate);
  EXPECT_EQ(wav->samples.size(), static_cast<std::size_t>(kDroneCycleSamples));
  EXPECT_TRUE(std::all_of(wav->samples.begin(), wav->samples.end(), [](auto s) { return s == 0; }));
}

}  // namespace
}  // namespace nadavex::sounds
