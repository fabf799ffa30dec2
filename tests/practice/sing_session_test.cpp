// A session and the drone stream over fakes: the microphone's overruns and
// loss, open errors, and the drone's fades and volume.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "aubio_pitch_detector.h"
#include "drone_streamer.h"
#include "fake_sing_devices.h"
#include "just_swaras.h"
#include "sing_session.h"
#include "singing_signal.h"
#include "take_recorder.h"

namespace nadavex::sing {
namespace {

using namespace std::chrono_literals;
using testing::ConstantDrone;
using testing::FakeCapture;
using testing::FakeOutput;

template <typename Done>
void waitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
    std::this_thread::sleep_for(2ms);
  }
}

SingSession::DetectorFactory aubio() {
  return [] { return pitch::makeAubioPitchDetector(); };
}

TEST(SingSession, RunsUntilTheMicrophoneIsLostCountingOverruns) {
  FakeCapture capture;
  testing::SingingVoice voice;
  voice.hz = 146.83 * 1.5;  // pa over D
  voice.seconds = 1.0;
  capture.samples = testing::makeSingingVoice(voice).samples;
  capture.overrunAfter = 22050;
  TakeRecorder take(kVoiceRate, kDroneRate, 5.0);
  SingSession session(capture, aubio(), &take);

  ASSERT_EQ(session.start(146.83, {4, 10.0}), "");
  waitFor([&] { return !session.running(); });
  const SingSnapshot s = session.snapshot();
  EXPECT_FALSE(s.running);
  EXPECT_EQ(s.stopMessage, "The microphone on \"fake\" was lost: No such device");
  EXPECT_EQ(s.overruns, 1u);
  EXPECT_EQ(s.frames, 100u);
  ASSERT_TRUE(s.latest);
  EXPECT_NEAR(*s.latest, 701.96, 2.0);
  EXPECT_GT(s.summary.inBandShare, 0.9);
  EXPECT_EQ(take.mix().size(), capture.samples.size());

  session.stop();
  EXPECT_EQ(capture.closes, 1);
}

TEST(SingSession, AnOpenErrorStartsNothingAndStartWorksAgainLater) {
  FakeCapture capture;
  capture.openError = "No microphone on \"fake\": No such file or directory";
  SingSession session(capture, aubio());
  EXPECT_EQ(session.start(146.83, {}), capture.openError);
  EXPECT_FALSE(session.running());

  capture.openError.clear();
  capture.loseAtEnd = false;
  ASSERT_EQ(session.start(146.83, {}), "");
  EXPECT_TRUE(session.running());
  session.stop();  // a stop while it waits on the microphone returns
  EXPECT_FALSE(session.running());
  EXPECT_EQ(capture.opens, 2);
  EXPECT_EQ(capture.closes, 1);
}

TEST(DroneStreamer, FadesInGlidesToEachVolumeAndFadesOut) {
  FakeOutput output;
  DroneStreamer drone(output);
  ASSERT_EQ(drone.start(std::make_unique<ConstantDrone>(), 0.5), "");
  waitFor([&] { return output.written().size() > 4000; });
  drone.setVolume(1.0);
  const std::size_t atChange = output.written().size();
  waitFor([&] { return output.written().size() > atChange + 4000; });
  drone.stop();
  EXPECT_FALSE(drone.playing());
  EXPECT_EQ(output.closes, 1);

  const std::vector<std::int16_t> w = output.written();
  const std::size_t fade = DroneStreamer::kFadeSamples;
  // Fade in: from silence to half volume over the fade, never a jump.
  EXPECT_LT(w[0], 100);
  EXPECT_EQ(w[fade / 4], std::lround(10000.0 * (fade / 4 + 1) / fade));
  EXPECT_EQ(w[fade + 10], 5000);
  EXPECT_EQ(w[atChange + 2 * fade], 10000);
  // Fade out to silence at the end: no step anywhere is a click.
  EXPECT_EQ(w.back(), 0);
  for (std::size_t i = 1; i < w.size(); ++i) ASSERT_LE(std::abs(w[i] - w[i - 1]), 40) << i;
}

TEST(DroneStreamer, ReportsALostOutputAndAnOpenError) {
  FakeOutput output;
  output.failAfter = 1024;
  DroneStreamer drone(output);
  ASSERT_EQ(drone.start(std::make_unique<ConstantDrone>(), 1.0), "");
  waitFor([&] { return !drone.playing(); });
  EXPECT_NE(drone.lostMessage(), "");
  drone.stop();

  output.openError = "No sound output on \"fake\": Device or resource busy";
  EXPECT_EQ(drone.start(std::make_unique<ConstantDrone>(), 1.0), output.openError);
  EXPECT_FALSE(drone.playing());
}

}  // namespace
}  // namespace nadavex::sing
