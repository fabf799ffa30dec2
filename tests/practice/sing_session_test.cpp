// A session and the drone stream over fakes: the microphone's overruns and
// loss, open errors, and the drone's fades and volume.
#include <gtest/gtest.h>

#include <atomic>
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
void WaitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
    std::this_thread::sleep_for(2ms);
  }
}

SingSession::DetectorFactory Aubio() {
  return [] { return pitch::MakeAubioPitchDetector(); };
}

TEST(SingSession, RunsUntilTheMicrophoneIsLostCountingOverruns) {
  FakeCapture capture;
  testing::SingingVoice voice;
  voice.hz = 146.83 * 1.5;  // pa over D
  voice.seconds = 1.0;
  capture.samples = testing::MakeSingingVoice(voice).samples;
  capture.overrunAfter = 22050;
  TakeRecorder take(kVoiceRate, kDroneRate, 5.0);
  SingSession session(capture, Aubio(), &take);

  ASSERT_EQ(session.Start(146.83, {4, 10.0}), "");
  WaitFor([&] { return !session.Running(); });
  const SingSnapshot s = session.Snapshot();
  EXPECT_FALSE(s.running);
  EXPECT_EQ(s.stopMessage, "The microphone \"fake\" was lost: the device is gone.");
  EXPECT_EQ(s.overruns, 1u);
  EXPECT_EQ(s.frames, 100u);
  ASSERT_TRUE(s.latest);
  EXPECT_NEAR(*s.latest, 701.96, 2.0);
  EXPECT_GT(s.summary.inBandShare, 0.9);
  EXPECT_EQ(take.Mix().size(), capture.samples.size());

  session.Stop();
  EXPECT_EQ(capture.closes, 1);
}

TEST(SingSession, TellsTheListenerOfEachOnsetAfterSilenceOnly) {
  // Three notes with silence between them, the middle one with vibrato: the
  // listener hears three onsets, not one for every voiced frame.
  FakeCapture capture;
  for (double ratio : {1.0, 1.5, 1.25}) {
    capture.samples.insert(capture.samples.end(), 22050, 0);
    testing::SingingVoice voice;
    voice.hz = 146.83 * ratio;
    voice.seconds = 0.6;
    voice.vibratoHz = 5.5;
    voice.vibratoCents = ratio == 1.5 ? 30.0 : 0.0;
    const std::vector<std::int16_t> note = testing::MakeSingingVoice(voice).samples;
    capture.samples.insert(capture.samples.end(), note.begin(), note.end());
  }
  capture.samples.insert(capture.samples.end(), 22050, 0);
  SingSession session(capture, Aubio());
  std::atomic<int> onsets{0};
  session.SetOnsetListener([&] { ++onsets; });
  ASSERT_EQ(session.Start(146.83, {4, 10.0}), "");
  WaitFor([&] { return !session.Running(); });
  EXPECT_EQ(onsets.load(), 3);
}

TEST(SingSession, AnOpenErrorStartsNothingAndStartWorksAgainLater) {
  FakeCapture capture;
  capture.openError = "The microphone \"fake\" could not be opened: ALSA knows no device.";
  SingSession session(capture, Aubio());
  EXPECT_EQ(session.Start(146.83, {}), capture.openError);
  EXPECT_FALSE(session.Running());

  capture.openError.clear();
  capture.loseAtEnd = false;
  ASSERT_EQ(session.Start(146.83, {}), "");
  EXPECT_TRUE(session.Running());
  session.Stop();  // a stop while it waits on the microphone returns
  EXPECT_FALSE(session.Running());
  EXPECT_EQ(capture.opens, 2);
  EXPECT_EQ(capture.closes, 1);
}

TEST(SingSession, ADetectorThatCannotBeSetUpIsAnErrorLine) {
  FakeCapture capture;
  SingSession refused(capture, [] { return std::make_unique<pitch::AubioPitchDetector>("nope"); });
  EXPECT_EQ(refused.Start(146.83, {}),
            "The pitch detector could not be set up: aubio refuses the pitch method \"nope\".");
  SingSession none(capture, [] { return std::unique_ptr<PitchDetector>(); });
  EXPECT_EQ(none.Start(146.83, {}), "The pitch detector could not be set up.");
  EXPECT_FALSE(refused.Running());
  EXPECT_EQ(capture.opens, 0);
}

TEST(DroneStreamer, EachStartBeginsTheDroneInTheTakeAtTheVoicesPresentMoment) {
  FakeOutput output;
  TakeRecorder take(kVoiceRate, kDroneRate, 5.0);
  DroneStreamer drone(output, &take);
  const std::vector<std::int16_t> voice(44100, 0);
  take.AddVoice(voice.data(), voice.size());
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0), "");
  WaitFor([&] { return output.Written().size() > 2000; });
  drone.Stop();
  take.AddVoice(voice.data(), voice.size());
  const std::vector<std::int16_t> mix = take.Mix();
  EXPECT_NEAR(mix[44100 - 200], 0, 40);  // silent before the drone started
  EXPECT_NEAR(mix[44100 + 4000], 10000, 40);
}

TEST(DroneStreamer, FadesInGlidesToEachVolumeAndFadesOut) {
  FakeOutput output;
  DroneStreamer drone(output);
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 0.5), "");
  WaitFor([&] { return output.Written().size() > 4000; });
  drone.SetVolume(1.0);
  const std::size_t atChange = output.Written().size();
  WaitFor([&] { return output.Written().size() > atChange + 4000; });
  drone.Stop();
  EXPECT_FALSE(drone.Playing());
  EXPECT_EQ(output.closes, 1);

  const std::vector<std::int16_t> w = output.Written();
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
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0), "");
  WaitFor([&] { return !drone.Playing(); });
  EXPECT_EQ(drone.LostMessage(), output.LostMessage());
  EXPECT_EQ(output.closes, 0);
  drone.Stop();  // after a loss too it joins and closes, once
  EXPECT_EQ(output.closes, 1);
  EXPECT_EQ(drone.LostMessage(), "");

  output.openError = "The drone's output \"fake\" could not be opened: it is busy.";
  EXPECT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0), output.openError);
  EXPECT_FALSE(drone.Playing());
}

}  // namespace
}  // namespace nadavex::sing
