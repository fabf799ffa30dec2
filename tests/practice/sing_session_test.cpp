// A session and the drone stream over fakes: the trace, readout and summary
// of a sung note, the microphone's overruns and loss, open errors, and the
// drone's fades and volume.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "fake_sing_devices.h"
#include "music/raga_catalog.h"
#include "music/swara_notation.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/sing/drone_streamer.h"
#include "practice/sing/just_swaras.h"
#include "practice/sing/sing_session.h"
#include "practice/sing/take_recorder.h"
#include "singing_signal.h"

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

TEST(SingSession, TraceReadoutAndSummaryFollowTheSungPitch) {
  // 0.3 s of the drone and noise alone, as a microphone near the speakers
  // hears them, then pa sung with vibrato for 1.5 s.
  constexpr double kSa = 146.83;  // D
  testing::SingingVoice voice;
  voice.hz = kSa * 3 / 2;
  voice.seconds = 1.5;
  voice.leadSilenceSeconds = 0.3;
  voice.vibratoHz = 5.5;
  voice.vibratoCents = 30.0;
  voice.jitterCents = 5.0;
  voice.snrDb = 20.0;
  voice.droneSaHz = kSa;
  const testing::SingingSignal signal = testing::MakeSingingVoice(voice);
  FakeCapture capture;
  capture.samples = signal.samples;
  capture.loseAtEnd = false;
  SingSession session(capture, Aubio());
  ASSERT_EQ(session.Start(kSa, {music::SwaraNamed("P"), 20.0}).Error(), "");
  const std::size_t frames = signal.samples.size() / 441;
  WaitFor([&] { return session.Snapshot().frames >= frames; });
  const SingSnapshot s = session.Snapshot();
  session.Stop();
  EXPECT_EQ(s.overruns, 0u);

  // The trace: blank before the voice, pa within the vibrato after it.
  ASSERT_GE(s.trace.size(), frames);
  const std::size_t onsetFrame = signal.onset / 441;
  std::size_t voicedBefore = 0, voicedAfter = 0;
  double sum = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const float point = s.trace[i];
    if (i < onsetFrame) {
      voicedBefore += !std::isnan(point);
    } else if (i > onsetFrame + 10 && !std::isnan(point)) {
      ++voicedAfter;
      sum += point;
      EXPECT_NEAR(point, 701.96, 50.0) << "frame " << i;
    }
  }
  // A harmonic drone alone is now and then taken for a voice, but mostly
  // left blank.
  EXPECT_LE(voicedBefore, onsetFrame / 4);
  EXPECT_GT(voicedAfter, (frames - onsetFrame) * 9 / 10);
  EXPECT_NEAR(sum / static_cast<double>(voicedAfter), 701.96, 3.0);

  // The readout of a point near the end of the voice, and the summary
  // against pa.
  const float nearEnd = s.trace[frames - 5];
  ASSERT_FALSE(std::isnan(nearEnd));
  const std::string readout =
      ReadoutText(nearEnd, music::RagaCatalog().Melakarta(29), music::SwaraNamed("P"));
  EXPECT_EQ(readout.rfind("P ", 0), 0u) << readout;
  EXPECT_NE(readout.find("\nto P: "), std::string::npos) << readout;
  EXPECT_NEAR(s.summary.voicedSeconds, 1.5, 0.1);
  // A ±30 cent vibrato is within ±20 cents for 2/pi asin(2/3) of the time.
  EXPECT_NEAR(s.summary.inBandShare, 0.465, 0.1);
  EXPECT_NEAR(s.summary.meanDeviation, 0.0, 3.0);
  EXPECT_NEAR(s.summary.deviationSpread, 30.0 / std::sqrt(2.0), 6.0);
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

  ASSERT_EQ(session.Start(146.83, {music::SwaraNamed("P"), 10.0}).Error(), "");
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
  ASSERT_EQ(session.Start(146.83, {music::SwaraNamed("P"), 10.0}).Error(), "");
  WaitFor([&] { return !session.Running(); });
  EXPECT_EQ(onsets.load(), 3);
}

TEST(SingSession, AnOpenErrorStartsNothingAndStartWorksAgainLater) {
  FakeCapture capture;
  capture.openError = "The microphone \"fake\" could not be opened: ALSA knows no device.";
  SingSession session(capture, Aubio());
  EXPECT_EQ(session.Start(146.83, {}).Error(), capture.openError);
  EXPECT_FALSE(session.Running());

  capture.openError.clear();
  capture.loseAtEnd = false;
  ASSERT_EQ(session.Start(146.83, {}).Error(), "");
  EXPECT_TRUE(session.Running());
  session.Stop();  // a stop while it waits on the microphone returns
  EXPECT_FALSE(session.Running());
  EXPECT_EQ(capture.opens, 2);
  EXPECT_EQ(capture.closes, 1);
}

TEST(SingSession, ADetectorThatCannotBeSetUpIsAnErrorLine) {
  FakeCapture capture;
  SingSession refused(capture, [] { return std::make_unique<pitch::AubioPitchDetector>("nope"); });
  EXPECT_EQ(refused.Start(146.83, {}).Error(),
            "The pitch detector could not be set up: aubio refuses the pitch method \"nope\".");
  SingSession none(capture, [] { return std::unique_ptr<PitchDetector>(); });
  EXPECT_EQ(none.Start(146.83, {}).Error(), "The pitch detector could not be set up.");
  EXPECT_FALSE(refused.Running());
  EXPECT_EQ(capture.opens, 0);
}

TEST(DroneStreamer, EachStartBeginsTheDroneInTheTakeAtTheVoicesPresentMoment) {
  FakeOutput output;
  TakeRecorder take(kVoiceRate, kDroneRate, 5.0);
  DroneStreamer drone(output, &take);
  const std::vector<std::int16_t> voice(44100, 0);
  take.AddVoice(voice.data(), voice.size());
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0).Error(), "");
  WaitFor([&] { return output.Written().size() > 2000; });
  drone.Stop();
  take.AddVoice(voice.data(), voice.size());
  const std::vector<std::int16_t> mix = take.Mix();
  EXPECT_NEAR(mix[44100 - 200], 0, 40);  // silent before the drone started
  EXPECT_NEAR(mix[44100 + 4000], 10000, 40);
}

// The first sample at or after `from` that is `level`, or w.size().
std::size_t FirstAt(const std::vector<std::int16_t>& w, std::size_t from, int level) {
  while (from < w.size() && w[from] != level) ++from;
  return from;
}

// Whether w[from, to) never falls (rising) or never rises (falling).
bool Monotone(const std::vector<std::int16_t>& w, std::size_t from, std::size_t to, bool rising) {
  for (std::size_t i = from + 1; i < to; ++i) {
    if (rising ? w[i] < w[i - 1] : w[i] > w[i - 1]) return false;
  }
  return true;
}

TEST(DroneStreamer, FadesInGlidesToEachVolumeAndFadesOut) {
  FakeOutput output;
  DroneStreamer drone(output);
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 0.5).Error(), "");
  WaitFor([&] { return output.Written().size() > 4000; });
  drone.SetVolume(1.0);
  const std::size_t atChange = output.Written().size();
  WaitFor([&] { return output.Written().size() > atChange + 4000; });
  drone.Interrupt();  // the brief fade; the user's Stop is tested below
  EXPECT_FALSE(drone.Playing());
  EXPECT_EQ(output.closes, 1);

  // The drone's samples are 10000: half volume 5000, full volume 10000.
  const std::vector<std::int16_t> w = output.Written();
  const std::size_t fade = DroneStreamer::kFadeSamples;
  // No click: no step between samples is more than the full level spread
  // over the fade time (and a rounding).
  const int largestStep = static_cast<int>(10000 / fade) + 2;
  for (std::size_t i = 1; i < w.size(); ++i) ASSERT_LE(std::abs(w[i] - w[i - 1]), largestStep) << i;

  // Fade in: from near silence, rising only, at half volume within the fade
  // time, and there it stays until the change.
  EXPECT_LE(w[0], largestStep);
  const std::size_t half = FirstAt(w, 0, 5000);
  EXPECT_LE(half, fade);
  EXPECT_TRUE(Monotone(w, 0, half, true));
  for (std::size_t i = half; i < atChange; ++i) ASSERT_EQ(w[i], 5000) << i;
  // The new volume applies from the next block on: a glide up, again within
  // the fade time.
  const std::size_t glideEnd = FirstAt(w, atChange, 10000);
  EXPECT_LE(glideEnd, atChange + DroneStreamer::kBlock + fade);
  EXPECT_TRUE(Monotone(w, half, glideEnd, true));
  // Fade out: from full volume to silence, falling only, within the fade
  // time; the last sample is silence.
  std::size_t fadeOut = w.size();
  while (fadeOut > 0 && w[fadeOut - 1] != 10000) --fadeOut;
  const std::size_t silent = FirstAt(w, fadeOut, 0);
  EXPECT_LE(silent, fadeOut + fade);
  EXPECT_TRUE(Monotone(w, fadeOut, w.size(), false));
  EXPECT_EQ(w.back(), 0);
}

// The user's Stop lets the drone die away over half a second; a play that
// interrupts it cuts it short with the brief fade.
TEST(DroneStreamer, StopDiesAwayAndAnInterruptionIsBrief) {
  for (bool interrupt : {false, true}) {
    FakeOutput output;
    DroneStreamer drone(output);
    ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0).Error(), "");
    WaitFor([&] { return output.Written().size() > 4000; });
    const std::size_t atStop = output.Written().size();
    interrupt ? drone.Interrupt() : drone.Stop();
    // Stop hands the fade to the drone's thread and returns at once.
    if (!interrupt) {
      EXPECT_LT(output.Written().size(), atStop + DroneStreamer::kStopFadeSamples / 2);
    }
    drone.WaitUntilSilent();
    const std::vector<std::int16_t> w = output.Written();
    std::size_t lastFull = w.size();
    while (lastFull > 0 && w[lastFull - 1] != 10000) --lastFull;
    const std::size_t fade = w.size() - lastFull;
    const std::size_t expected =
        interrupt ? DroneStreamer::kFadeSamples : DroneStreamer::kStopFadeSamples;
    EXPECT_GE(fade + DroneStreamer::kBlock, expected) << (interrupt ? "interrupt" : "stop");
    EXPECT_LE(fade, expected + 2 * DroneStreamer::kBlock) << (interrupt ? "interrupt" : "stop");
    EXPECT_EQ(w.back(), 0);
  }
  EXPECT_GE(DroneStreamer::kStopFadeSamples, kDroneRate / 2);
}

TEST(DroneStreamer, ReportsALostOutputAndAnOpenError) {
  FakeOutput output;
  output.failAfter = 1024;
  DroneStreamer drone(output);
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0).Error(), "");
  WaitFor([&] { return !drone.Playing(); });
  EXPECT_EQ(drone.LostMessage(), output.LostMessage());
  EXPECT_EQ(output.closes, 0);
  drone.Stop();  // after a loss too it joins and closes, once
  EXPECT_EQ(output.closes, 1);
  EXPECT_EQ(drone.LostMessage(), "");

  output.openError = "The drone's output \"fake\" could not be opened: it is busy.";
  EXPECT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0).Error(), output.openError);
  EXPECT_FALSE(drone.Playing());
}

TEST(DroneStreamer, AnOutputLostDuringTheStopsFadeIsNoLossToReport) {
  FakeOutput output;
  output.realTime = true;
  output.failAfter = 4096;  // well inside the fade of a Stop made at 1024
  DroneStreamer drone(output);
  ASSERT_EQ(drone.Start(std::make_unique<ConstantDrone>(), 1.0).Error(), "");
  WaitFor([&] { return output.Written().size() >= 1024; });
  drone.Stop();
  drone.WaitUntilSilent();
  EXPECT_FALSE(drone.Playing());
  EXPECT_EQ(drone.LostMessage(), "");  // the user had stopped it
  EXPECT_EQ(output.closes, 1);
}

}  // namespace
}  // namespace nadavex::sing
