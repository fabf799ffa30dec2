// Sessions through real libasound: generated voices captured by the test
// microphone plugin, read by AlsaCapture and checked against the known
// pitch; the microphone's errors in words; the drone through
// AlsaStreamOutput; the devices ALSA lists to choose from.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "alsa_capture.h"
#include "alsa_device_catalogue.h"
#include "alsa_error_words.h"
#include "alsa_stream_output.h"
#include "aubio_pitch_detector.h"
#include "capture_test_config.h"
#include "drone_streamer.h"
#include "just_swaras.h"
#include "music/raga_catalog.h"
#include "music/swara_notation.h"
#include "sing_session.h"
#include "singing_signal.h"
#include "support/alsa_test_config.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;
using sing::SingSession;
using sing::SingSnapshot;

constexpr double kSa = 146.83;  // D

template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class AlsaCaptureTest : public ::testing::Test {
 protected:
  // Puts a test microphone with `signal` (or nothing) in place as "default".
  void UseMicrophone(const std::vector<std::int16_t>& signal, testing::TestMicrophone m = {}) {
    m.rawFile = folder_.File("voice.raw");
    testing::WriteRawSamples(m.rawFile, signal.data(), signal.size());
    testing::UseAlsaConfig(
        testing::WriteTestMicrophoneConfig(folder_.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m));
  }

  SingSession::DetectorFactory Aubio() {
    return [] { return pitch::MakeAubioPitchDetector(); };
  }

  testing::TempFolder folder_;
};

TEST_F(AlsaCaptureTest, TraceReadoutAndSummaryFollowTheSungPitch) {
  // 0.3 s of the drone and noise alone, then pa sung with vibrato for 1.5 s.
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
  testing::TestMicrophone m;
  m.speed = 4;
  UseMicrophone(signal.samples, m);

  alsa::AlsaCapture capture;
  SingSession session(capture, Aubio());
  ASSERT_EQ(session.Start(kSa, {music::SwaraNamed("P"), 20.0}), "");
  const std::size_t frames = signal.samples.size() / 441;
  ASSERT_TRUE(WaitFor([&] { return session.Snapshot().frames >= frames; }));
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
  // The microphone hears the drone too (as through speakers); a harmonic
  // drone alone is now and then taken for a voice, but mostly left blank.
  EXPECT_LE(voicedBefore, onsetFrame / 4);
  EXPECT_GT(voicedAfter, (frames - onsetFrame) * 9 / 10);
  EXPECT_NEAR(sum / static_cast<double>(voicedAfter), 701.96, 3.0);

  // The readout of a point near the end of the voice (the microphone gives
  // silence after it), and the summary against pa.
  const float nearEnd = s.trace[frames - 5];
  ASSERT_FALSE(std::isnan(nearEnd));
  const std::string readout =
      sing::ReadoutText(nearEnd, music::RagaCatalog().Melakarta(29), music::SwaraNamed("P"));
  EXPECT_EQ(readout.rfind("P ", 0), 0u) << readout;
  EXPECT_NE(readout.find("\nto P: "), std::string::npos) << readout;
  EXPECT_NEAR(s.summary.voicedSeconds, 1.5, 0.1);
  // A ±30 cent vibrato is within ±20 cents for 2/pi asin(2/3) of the time.
  EXPECT_NEAR(s.summary.inBandShare, 0.465, 0.1);
  EXPECT_NEAR(s.summary.meanDeviation, 0.0, 3.0);
  EXPECT_NEAR(s.summary.deviationSpread, 30.0 / std::sqrt(2.0), 6.0);
}

TEST_F(AlsaCaptureTest, NoDeviceNamesTheDeviceAndAlsasReason) {
  testing::UseAlsaConfig(testing::WriteNoDeviceConfig(folder_.Path().string()));
  alsa::AlsaCapture capture;
  SingSession session(capture, Aubio());
  const std::string error = session.Start(kSa, {});
  const std::string opening = "The microphone \"default\" could not be opened: ";
  EXPECT_EQ(error.rfind(opening, 0), 0u) << error;
  EXPECT_GT(error.size(), opening.size() + 1);
  EXPECT_EQ(error.back(), '.');
  EXPECT_FALSE(session.Running());
}

TEST_F(AlsaCaptureTest, ADeviceThatRefusesTheFormatSaysSo) {
  testing::TestMicrophone m;
  m.rate = 8000;
  m.plug = false;  // nothing converts its one rate
  UseMicrophone({}, m);
  alsa::AlsaCapture capture;
  SingSession session(capture, Aubio());
  EXPECT_EQ(session.Start(kSa, {}),
            "The microphone \"default\" does not record 16-bit mono at 44100 Hz: the device does "
            "not accept these settings.");
  EXPECT_FALSE(session.Running());
}

TEST_F(AlsaCaptureTest, ADeviceLostMidSessionEndsTheSessionWithAMessage) {
  testing::SingingVoice voice;
  voice.hz = kSa * 2;
  voice.seconds = 2.0;
  testing::TestMicrophone m;
  m.speed = 4;
  m.loseAfter = 22050;
  UseMicrophone(testing::MakeSingingVoice(voice).samples, m);
  alsa::AlsaCapture capture;
  SingSession session(capture, Aubio());
  ASSERT_EQ(session.Start(kSa, {music::ParseSwara("S'").Value(), 10.0}), "");
  ASSERT_TRUE(WaitFor([&] { return !session.Running(); }, 10s));
  const SingSnapshot s = session.Snapshot();
  EXPECT_EQ(s.stopMessage,
            "The microphone \"default\" was lost: the device is gone (unplugged, switched off or "
            "taken away by the sound server).");
  EXPECT_NEAR(static_cast<double>(s.frames), 50.0, 6.0);
  session.Stop();
}

TEST_F(AlsaCaptureTest, AnOverrunIsRecoveredAndCounted) {
  testing::SingingVoice voice;
  voice.seconds = 1.0;
  testing::TestMicrophone m;
  m.speed = 4;
  m.overrunAt = 11025;
  UseMicrophone(testing::MakeSingingVoice(voice).samples, m);
  alsa::AlsaCapture capture;
  SingSession session(capture, Aubio());
  ASSERT_EQ(session.Start(kSa, {}), "");
  ASSERT_TRUE(WaitFor([&] { return session.Snapshot().frames >= 80; }));
  const SingSnapshot s = session.Snapshot();
  EXPECT_TRUE(s.running);
  EXPECT_EQ(s.overruns, 1u);
  session.Stop();
}

TEST_F(AlsaCaptureTest, TheDroneStreamsInRealTimeWithAFadeIn) {
  testing::TestMicrophone m;
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder_.File("drone.raw");
  UseMicrophone({}, m);
  alsa::AlsaStreamOutput output;
  sing::DroneStreamer drone(output);
  ASSERT_EQ(drone.Start(sing::MakeTamburaDroneSource(kSa, 1), 1.0), "");
  std::this_thread::sleep_for(400ms);
  drone.Stop();
  drone.WaitUntilSilent();

  std::ifstream in(m.playbackFile, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<std::int16_t> played(bytes.size() / 2);
  std::memcpy(played.data(), bytes.data(), played.size() * 2);
  // Real time: about 0.4 s and the fades, not the seconds an unpaced loop
  // would write.
  EXPECT_GT(played.size(), 3000u);
  EXPECT_LT(played.size(), 11025u + sing::DroneStreamer::kStopFadeSamples);
  double head = 0.0, body = 0.0;
  for (std::size_t i = 0; i < 100; ++i) head = std::max(head, std::abs(1.0 * played[i]));
  for (std::size_t i = 1000; i < 3000; ++i) body = std::max(body, std::abs(1.0 * played[i]));
  EXPECT_LT(head, body / 3);
  EXPECT_EQ(played.back(), 0);
}

TEST_F(AlsaCaptureTest, ALostDroneOutputSaysWhyInASentence) {
  struct Case {
    const char* faults;
    const char* message;
  };
  int n = 0;
  for (const Case& c :
       {Case{"fault_write 3 fault_error ENODEV fault_repeat 0",
             "The drone's output \"default\" was lost: the device is gone (unplugged, switched off "
             "or taken away by the sound server)."},
        Case{"fault_write 3 fault_error EIO fault_repeat 0",
             "The drone's output \"default\" was lost: the device reported an input/output "
             "error."},
        // Underruns recovered at once and again, for ever.
        Case{"fault_write 3 fault_error EPIPE fault_repeat 0",
             "The drone's output \"default\" was lost: samples were lost and the device could "
             "not be started again."}}) {
    testing::UseAlsaConfig(testing::WriteFaultyConfig(folder_.Path().string(),
                                                      "faulty" + std::to_string(n++) + ".conf",
                                                      NADAVEX_PACED_PCM_PLUGIN, c.faults));
    alsa::AlsaStreamOutput output;
    sing::DroneStreamer drone(output);
    ASSERT_EQ(drone.Start(sing::MakeTamburaDroneSource(kSa, 1), 1.0), "");
    ASSERT_TRUE(WaitFor([&] { return !drone.Playing(); }, 10s)) << c.faults;
    EXPECT_EQ(drone.LostMessage(), c.message);
    drone.Stop();
  }
}

TEST(AlsaErrorWords, SayWhatHappenedInWords) {
  struct Case {
    int err;
    const char* words;
  };
  for (const Case& c : {
           Case{-ENODEV,
                "the device is gone (unplugged, switched off or taken away by the sound server)"},
           Case{-EPIPE, "samples were lost and the device could not be started again"},
           Case{-EIO, "the device reported an input/output error"},
           Case{-EBUSY, "another program is using the device"},
           Case{-ENOENT, "ALSA knows no device of that name"},
           Case{-ENOSPC, "ALSA reports \"No space left on device\""},
       }) {
    EXPECT_EQ(alsa::AlsaErrorWords(c.err), c.words) << c.err;
  }
}

class AlsaDeviceCatalogueTest : public ::testing::Test {
 protected:
  void UseConfig(const std::string& text) {
    const std::string path = folder_.File("asound-hints.conf");
    std::ofstream(path, std::ios::trunc) << text;
    testing::UseAlsaConfig(path);
  }
  testing::TempFolder folder_;
};

TEST_F(AlsaDeviceCatalogueTest, ListsTheHintedDevicesDefaultFirst) {
  UseConfig(
      "pcm.usbmic { type null hint { show on description \"USB microphone\" } }\n"
      "pcm.!default { type null hint { show on description \"The sound server\" } }\n");
  alsa::AlsaDeviceCatalogue catalogue;
  const std::vector<sing::AudioDeviceEntry> capture = catalogue.CaptureDevices();
  ASSERT_EQ(capture.size(), 2u);
  EXPECT_EQ(capture[0], (sing::AudioDeviceEntry{"default", "The sound server"}));
  EXPECT_EQ(capture[1], (sing::AudioDeviceEntry{"usbmic", "USB microphone"}));
  EXPECT_EQ(catalogue.PlaybackDevices(), capture);

  // Without a hint of its own "default" still leads.
  UseConfig("pcm.speakers { type null hint { show on description \"Speakers\" } }\n");
  const std::vector<sing::AudioDeviceEntry> playback = catalogue.PlaybackDevices();
  ASSERT_EQ(playback.size(), 2u);
  EXPECT_EQ(playback[0].name, "default");
  EXPECT_EQ(playback[1].name, "speakers");
}

TEST(AlsaDeviceCatalogue, TheEnvironmentOverridesTheChoice) {
  alsa::AlsaDeviceCatalogue catalogue;
  ::setenv("NADAVEX_ALSA_CAPTURE_DEVICE", "hw:7", 1);
  ::setenv("NADAVEX_ALSA_DEVICE", "", 1);
  const auto capture = catalogue.CaptureOverride();
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->device, "hw:7");
  EXPECT_EQ(capture->source, "NADAVEX_ALSA_CAPTURE_DEVICE");
  EXPECT_FALSE(catalogue.PlaybackOverride());  // empty counts as unset
  ::setenv("NADAVEX_ALSA_DEVICE", "plughw:1", 1);
  EXPECT_EQ(catalogue.PlaybackOverride()->device, "plughw:1");
  ::unsetenv("NADAVEX_ALSA_CAPTURE_DEVICE");
  ::unsetenv("NADAVEX_ALSA_DEVICE");
  EXPECT_FALSE(catalogue.CaptureOverride());
}

}  // namespace
}  // namespace nadavex
