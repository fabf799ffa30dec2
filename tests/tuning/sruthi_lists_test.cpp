// The main window's sruthi lists, written as the program has always written
// them, agree with the sruthis every other part plays.
#include <gtest/gtest.h>

#include <string>

#include "music/sruthis.h"
#include "tuning/control_plays.h"
#include "tuning/tuning_state.h"

namespace nadavex {
namespace {

TEST(SruthiLists, TextsAndFilesAgreeWithTheSruthis) {
  const TuningState state = StartTuningState();
  ASSERT_EQ(static_cast<std::size_t>(kSruthiCount), music::kSruthis.size());
  for (std::size_t i = 0; i < music::kSruthis.size(); ++i) {
    const music::Sruthi& sruthi = music::kSruthis[i];
    SCOPED_TRACE(sruthi.key);
    EXPECT_EQ(SaFreqOf(state.SruthiFreqs[i], kInstrumentVeena), static_cast<float>(sruthi.saHz));
    EXPECT_EQ(state.DroneFiles[i], sruthi.droneFile);
    EXPECT_EQ(state.SruthiNames[i], std::string(sruthi.key) + " " + sruthi.kattai + "Kat");
  }
  EXPECT_EQ(state.SaFreq, SaFreqOf(state.SruthiFreqs[music::kStartSruthi], kInstrumentVeena));
  EXPECT_EQ(state.DroneFile, music::kSruthis[music::kStartSruthi].droneFile);
}

}  // namespace
}  // namespace nadavex
