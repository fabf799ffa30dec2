// What AlsaCapture promises, through real libasound and the test
// microphone plugin: it opens the device it is given, hands out the
// microphone's samples hop by hop as they were recorded, reports an overrun
// once and a lost device in words, closes every device it opened once and
// tells when its first sample was taken.
// The drone through AlsaStreamOutput; the devices ALSA lists to choose
// from. What a session makes of the samples is tested over fakes.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "capture_test_config.h"
#include "playback/alsa/alsa_capture.h"
#include "playback/alsa/alsa_device_catalogue.h"
#include "playback/alsa/alsa_error_words.h"
#include "playback/alsa/alsa_stream_output.h"
#include "practice/sing/drone_streamer.h"
#include "support/alsa_test_config.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;

constexpr double kSa = 146.83;  // D
constexpr unsigned kRate = 44100;
constexpr std::size_t kHop = 441;
// The capture buffer is 60 ms; where an overrun or a loss falls among the
// reads is known to within that.
constexpr double kBufferFrames = 0.05 * kRate;

template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Samples that differ from each of their neighbours, so that a lost,
// repeated or converted sample shows.
std::vector<std::int16_t> Ramp(std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<int>((i * 37) % 65536) - 32768);
  }
  return samples;
}

// What reading hop by hop gave: the samples, the largest read, the frames
// read before the one overrun reported (if any) and the loss (if any).
struct Reading {
  std::vector<std::int16_t> samples;
  std::size_t largestRead = 0;
  std::size_t recoveries = 0;
  std::size_t framesAtRecovery = 0;
  std::optional<std::string> lost;
};

Reading ReadUntil(CaptureDevice& capture, std::size_t frames) {
  Reading r;
  std::vector<std::int16_t> hop(kHop);
  // Each read waits a short while at most; the deadline only ends a hang.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (r.samples.size() < frames && std::chrono::steady_clock::now() < deadline) {
    const CaptureRead read =
        capture.Read(hop.data(), std::min(hop.size(), frames - r.samples.size()));
    if (read.status == CaptureStatus::kLost) {
      r.lost = read.error;
      break;
    }
    if (read.status == CaptureStatus::kRecovered && r.recoveries++ == 0) {
      r.framesAtRecovery = r.samples.size();
    }
    r.largestRead = std::max(r.largestRead, read.frames);
    r.samples.insert(r.samples.end(), hop.begin(), hop.begin() + static_cast<long>(read.frames));
  }
  return r;
}

class AlsaCaptureTest : public ::testing::Test {
 protected:
  // Puts a test microphone with `signal` in place (as "default" unless `m`
  // names another device), logging its opens and closes; returns the
  // configuration's path.
  std::string UseMicrophone(const std::vector<std::int16_t>& signal,
                            testing::TestMicrophone m = {}) {
    m.rawFile = folder_.File("voice.raw");
    m.log = folder_.File("events");
    testing::WriteRawSamples(m.rawFile, signal.data(), signal.size());
    std::string config =
        testing::WriteTestMicrophoneConfig(folder_.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m);
    testing::UseAlsaConfig(config);
    return config;
  }
  // The microphone's opens and closes so far, a line each.
  std::string Events() const {
    std::ifstream in(folder_.File("events"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Opens the "default" test microphone `m`, at four times real time, over
  // a second of samples, and reads it until that second is read or it is
  // lost.
  Reading OpenAndRead(testing::TestMicrophone m) {
    m.speed = 4;
    UseMicrophone(Ramp(kRate), m);
    EXPECT_EQ(capture_.Open(kRate), "");
    return ReadUntil(capture_, kRate);
  }

  testing::TempFolder folder_;
  alsa::AlsaCapture capture_{"default"};  // closed before the folder goes
};

TEST_F(AlsaCaptureTest, ReadsTheNamedDeviceSampleForSampleInHops) {
  const std::vector<std::int16_t> recorded = Ramp(kRate);
  testing::TestMicrophone m;
  m.device = "usbmic";  // and no "default" at all
  m.speed = 4;
  UseMicrophone(recorded, m);
  // The device comes from the environment, unless UseDevice names another.
  ::setenv("NADAVEX_ALSA_CAPTURE_DEVICE", "usbmic", 1);
  alsa::AlsaCapture capture;
  ::unsetenv("NADAVEX_ALSA_CAPTURE_DEVICE");
  ASSERT_EQ(capture.Open(kRate), "");
  const Reading r = ReadUntil(capture, recorded.size());
  EXPECT_FALSE(r.lost) << r.lost.value_or("");
  EXPECT_EQ(r.recoveries, 0u);
  EXPECT_LE(r.largestRead, kHop);
  ASSERT_EQ(r.samples.size(), recorded.size());
  EXPECT_TRUE(r.samples == recorded) << "the samples read are not the samples recorded";
  capture.Close();

  capture.UseDevice("default");
  EXPECT_NE(capture.Open(kRate), "");
  EXPECT_EQ(Events(), "open\nclose\n");
  EXPECT_EQ(alsa::AlsaCapture::DeviceNameFromEnvironment(), "default");
  ::setenv("NADAVEX_ALSA_CAPTURE_DEVICE", "", 1);  // empty counts as unset
  EXPECT_EQ(alsa::AlsaCapture::DeviceNameFromEnvironment(), "default");
  ::unsetenv("NADAVEX_ALSA_CAPTURE_DEVICE");
}

TEST_F(AlsaCaptureTest, ADeviceThatCannotBeOpenedIsNamedWithAlsasReason) {
  struct Case {
    std::string config;
    std::string device;
    std::string message;  // its beginning, when `whole` is false
    bool whole;
  };
  testing::TestMicrophone m;
  m.device = "usbmic";
  const std::string withUsbMic = UseMicrophone({}, m);
  const std::string noCard = testing::WriteNoDeviceConfig(folder_.Path().string());
  for (const Case& c : {
           Case{withUsbMic, "nosuchmic",
                "The microphone \"nosuchmic\" could not be opened: ALSA knows no device of that "
                "name.",
                true},
           Case{noCard, "default", "The microphone \"default\" could not be opened: ", false},
       }) {
    SCOPED_TRACE(c.device);
    testing::UseAlsaConfig(c.config);
    alsa::AlsaCapture capture(c.device);
    const std::string error = capture.Open(kRate);
    if (c.whole) {
      EXPECT_EQ(error, c.message);
    } else {
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
      EXPECT_GT(error.size(), c.message.size() + 1);  // ALSA's reason follows
      EXPECT_EQ(error.back(), '.');
    }
    const CaptureRead read = capture.Read(std::vector<std::int16_t>(kHop).data(), kHop);
    EXPECT_EQ(read.status, CaptureStatus::kLost);
    EXPECT_EQ(read.error, "The microphone is not open.");
  }
  EXPECT_EQ(Events(), "");
}

TEST_F(AlsaCaptureTest, ADeviceThatRefusesTheFormatSaysSoAndIsClosed) {
  testing::TestMicrophone m;
  m.rate = 8000;
  m.plug = false;  // nothing converts its one rate
  UseMicrophone({}, m);
  alsa::AlsaCapture capture("default");
  EXPECT_EQ(capture.Open(kRate),
            "The microphone \"default\" does not record 16-bit mono at 44100 Hz: the device does "
            "not accept these settings.");
  EXPECT_EQ(Events(), "open\nclose\n");
  EXPECT_EQ(capture.Read(std::vector<std::int16_t>(kHop).data(), kHop).status,
            CaptureStatus::kLost);
}

TEST_F(AlsaCaptureTest, AnOverrunIsReportedOnceAndReadingGoesOn) {
  testing::TestMicrophone m;
  m.overrunAt = 11025;
  const Reading r = OpenAndRead(m);
  EXPECT_FALSE(r.lost) << r.lost.value_or("");
  EXPECT_EQ(r.recoveries, 1u);
  EXPECT_NEAR(static_cast<double>(r.framesAtRecovery), 11025.0, kBufferFrames);
  EXPECT_EQ(r.samples.size(), kRate);  // samples come on after the overrun
}

TEST_F(AlsaCaptureTest, ALostDeviceIsReportedInWordsOnEveryRead) {
  testing::TestMicrophone m;
  m.loseAfter = 22050;
  const Reading r = OpenAndRead(m);
  const std::string gone =
      "The microphone \"default\" was lost: the device is gone (unplugged, switched off or "
      "taken away by the sound server).";
  ASSERT_TRUE(r.lost);
  EXPECT_EQ(*r.lost, gone);
  EXPECT_NEAR(static_cast<double>(r.samples.size()), 22050.0, kBufferFrames);
  const CaptureRead again = capture_.Read(std::vector<std::int16_t>(kHop).data(), kHop);
  EXPECT_EQ(again.status, CaptureStatus::kLost);
  EXPECT_EQ(again.error, gone);
  capture_.Close();
  EXPECT_EQ(Events(), "open\nclose\n");
}

TEST_F(AlsaCaptureTest, EachDeviceOpenedIsClosedOnce) {
  UseMicrophone(Ramp(kHop));
  {
    alsa::AlsaCapture capture("default");
    ASSERT_EQ(capture.Open(kRate), "");
    ASSERT_EQ(capture.Open(kRate), "");  // opening again closes the first
    capture.Close();
    capture.Close();
    ASSERT_EQ(capture.Open(kRate), "");
  }  // and the last is closed when the capture goes
  EXPECT_EQ(Events(), "open\nclose\nopen\nclose\nopen\nclose\n");
}

TEST_F(AlsaCaptureTest, TheDroneStreamsInRealTimeWithAFadeIn) {
  testing::TestMicrophone m;
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder_.File("drone.raw");
  UseMicrophone({}, m);
  alsa::AlsaStreamOutput output;
  sing::DroneStreamer drone(output);
  ASSERT_EQ(drone.Start(sing::MakeTamburaDroneSource(kSa, 1), 1.0).Error(), "");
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

// The moment a test device's start wrote to `path`, in seconds on the
// monotonic clock.
double StampIn(const std::string& path) {
  std::ifstream in(path);
  long long seconds = 0;
  long nanoseconds = 0;
  in >> seconds >> nanoseconds;
  EXPECT_TRUE(in) << "no moment in " << path;
  return static_cast<double>(seconds) + static_cast<double>(nanoseconds) * 1e-9;
}

// Each device tells when its first sample met the air, on the steady clock:
// the microphone when the first sample it handed out was taken, the output
// when the first it was given was played (each test device writes the
// moment it started). The output tells nothing before it has begun to play,
// which it does once its buffer has filled.
TEST_F(AlsaCaptureTest, EachDeviceTellsWhenItsFirstSampleMetTheAir) {
  testing::TestMicrophone m;
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder_.File("drone.raw");
  m.captureStamp = folder_.File("capture-started");
  m.outputStamp = folder_.File("output-started");
  UseMicrophone(Ramp(kRate), m);
  ASSERT_EQ(capture_.Open(kRate), "");
  EXPECT_FALSE(capture_.FirstSampleTakenAt());
  EXPECT_EQ(ReadUntil(capture_, kRate / 4).samples.size(), kRate / 4);
  const std::optional<double> taken = capture_.FirstSampleTakenAt();

  alsa::AlsaStreamOutput output;
  ASSERT_EQ(output.Open(11025), "");
  const std::vector<std::int16_t> block(512, 1000);
  ASSERT_TRUE(output.Write(block.data(), block.size()));
  EXPECT_FALSE(output.FirstSampleHeardAt()) << "heard before the buffer filled";
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(output.Write(block.data(), block.size()));
  const std::optional<double> heard = output.FirstSampleHeardAt();
  output.Close();

  ASSERT_TRUE(taken);
  ASSERT_TRUE(heard);
  EXPECT_NEAR(*taken, StampIn(m.captureStamp), 0.005);
  EXPECT_NEAR(*heard, StampIn(m.outputStamp), 0.005);
  std::printf("first sample taken %.2f ms, heard %.2f ms from the devices' starts\n",
              1000 * (*taken - StampIn(m.captureStamp)), 1000 * (*heard - StampIn(m.outputStamp)));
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
    ASSERT_EQ(drone.Start(sing::MakeTamburaDroneSource(kSa, 1), 1.0).Error(), "");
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
  const std::vector<AudioDeviceEntry> capture = catalogue.CaptureDevices();
  ASSERT_EQ(capture.size(), 2u);
  EXPECT_EQ(capture[0], (AudioDeviceEntry{"default", "The sound server"}));
  EXPECT_EQ(capture[1], (AudioDeviceEntry{"usbmic", "USB microphone"}));
  EXPECT_EQ(catalogue.PlaybackDevices(), capture);

  // Without a hint of its own "default" still leads.
  UseConfig("pcm.speakers { type null hint { show on description \"Speakers\" } }\n");
  const std::vector<AudioDeviceEntry> playback = catalogue.PlaybackDevices();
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
