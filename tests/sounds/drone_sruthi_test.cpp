// Each sruthi's drone recording sounds the Sa the program plays for that
// sruthi.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_paths.h"
#include "music/cents.h"
#include "music/sruthis.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/wav_file.h"

namespace nadavex::sounds {
namespace {

TEST(DroneSruthi, EachRecordingSoundsItsSruthisSa) {
  for (const music::Sruthi& sruthi : music::kSruthis) {
    SCOPED_TRACE(sruthi.droneFile);
    const auto wav = ReadWav16Mono(testing::BinPath(sruthi.droneFile));
    ASSERT_TRUE(wav.has_value());
    const std::vector<double> x = testing::ToDouble(wav->samples);
    // The Pa string, a fourth under Sa, stands clear of the other strings'
    // partials and gives the Sa most precisely; the Sa string beats with its
    // sharp twin.
    const double pa =
        testing::StrongestPartialHz(x, kSampleRate, 0.72 * sruthi.saHz, 0.78 * sruthi.saHz);
    EXPECT_NEAR(music::CentsBetween(pa / 0.75, sruthi.saHz), 0.0, 0.25);
    const double sa =
        testing::StrongestPartialHz(x, kSampleRate, 0.97 * sruthi.saHz, 1.01 * sruthi.saHz);
    EXPECT_NEAR(music::CentsBetween(sa, sruthi.saHz), 0.0, 3.0);
  }
}

}  // namespace
}  // namespace nadavex::sounds
