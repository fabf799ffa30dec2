// The ALSA device through the real libasound, on test configurations
// instead of a sound card.
#include "playback/alsa/alsa_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "playback/audio_output.h"
#include "playback/device_codes.h"
#include "playback/heap_memory_blocks.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::CondVarHost;
using testing::TempFolder;
using Plays = std::vector<std::vector<uint8_t>>;

// A missing file gives an empty vector, so callers check the size before they trust a comparison.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that no two positions of a buffer share by accident.
void FillPattern(uint8_t* data, std::size_t bytes) {
  // The fixed start value gives the same bytes on each call, so a failure can be repeated.
  uint32_t x = 12345;
  for (std::size_t i = 0; i < bytes; ++i) {
    x = x * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very few steps, so the byte is taken from bits
    // 16 to 23.
    data[i] = static_cast<uint8_t>(x >> 16);
  }
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The device and output pointers are null until a test picks its configuration through one of the
// Use methods, so that call comes before anything that plays or queries through them.
class AlsaOutputTest : public ::testing::Test {
 protected:
  void Use(const std::string& config) {
    testing::UseAlsaConfig(config);
    device = std::make_unique<AlsaDevice>(host.Waker());
    // The output works on the device made just before. Members are destroyed in reverse order, so
    // the output goes first and never outlives its device.
    output = std::make_unique<AudioOutput>(*device, memory, host);
    ASSERT_EQ(output->AllocateBuffers(), 1);
  }
  void UseInstantFile() { Use(testing::WriteInstantFileConfig(folder.Path(), outFile)); }
  void UsePacedFile() {
    Use(testing::WritePacedFileConfig(folder.Path(), outFile, NADAVEX_PACED_PCM_PLUGIN));
  }
  // Queues `bytes` bytes of the pattern from PlayBufferA.
  void Queue(int32_t bytes) {
    // The pattern is written into the very buffer that is queued, which is what lets Queued give
    // the expected bytes later, after the play has ended.
    FillPattern(output->PlayBufferA(), static_cast<std::size_t>(bytes));
    ASSERT_EQ(output->OpenWaveDevice(), 0);
    ASSERT_EQ(output->QueueBuffer(bytes, output->PlayBufferA()), 0);
  }
  void WaitUntilDone() {
    while (!output->HeaderDone() && !host.timedOut) host.WaitForEvents();
    // The loop ends on the done flag or on the host's time limit; only the second is a failure,
    // and without it a lost wake-up would hang the whole run.
    ASSERT_FALSE(host.timedOut) << "the device never marked the buffer done";
  }
  // Copies from the start of the play buffer, so it is right only while no later call has filled
  // the buffer with something else.
  std::vector<uint8_t> Queued(std::size_t bytes) const {
    return {output->PlayBufferA(), output->PlayBufferA() + bytes};
  }

  TempFolder folder;
  std::string outFile = folder.File("out.raw");
  CondVarHost host{10s};
  HeapMemoryBlocks memory;
  std::unique_ptr<AlsaDevice> device;
  std::unique_ptr<AudioOutput> output;
};

TEST_F(AlsaOutputTest, PlayDeliversExactlyTheQueuedBytes) {
  UseInstantFile();
  Queue(36380);
  WaitUntilDone();
  output->StopPlayback();
  // A list with a single entry: one play, with no byte lost, repeated or added as padding at the
  // end.
  EXPECT_EQ(testing::ReadPlays(outFile), Plays{Queued(36380)});
  EXPECT_EQ(device->LastPlayError(), 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(AlsaOutputTest, FullBufferAndEmptyBufferBothEnd) {
  UseInstantFile();
  Queue(GAMASYNTH_PLAY_BUDGET_BYTES);
  WaitUntilDone();
  output->StopPlayback();
  // An empty buffer must still be marked done, or the wait below would run into its time limit.
  Queue(0);
  WaitUntilDone();
  output->StopPlayback();
  // The empty play filled no bytes, so the buffer still holds the pattern of the full one and can
  // serve as the expectation for it. The second play is there but empty.
  EXPECT_EQ(testing::ReadPlays(outFile), (Plays{Queued(GAMASYNTH_PLAY_BUDGET_BYTES), {}}));
}

TEST_F(AlsaOutputTest, FileDeviceTakesBothFormats) {
  UseInstantFile();
  EXPECT_EQ(output->CheckDeviceFormats(), 24);
}

TEST_F(AlsaOutputTest, NoDeviceTakesNeitherFormatAndCannotOpen) {
  Use(testing::WriteNoDeviceConfig(folder.Path()));
  EXPECT_EQ(output->CheckDeviceFormats(), 0);
  int16_t code = output->OpenWaveDevice();
  EXPECT_NE(code, 0);
  // 4 means a device held by another program, and its message asks the user to release it. A
  // device that does not exist must not be reported that way.
  EXPECT_NE(code, 4);
  EXPECT_EQ(output->DeviceOpen(), 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{": Sound Device error"});
}

// Why a device refused, for start-up's detail line: the device's name, what
// it would not do, libasound's own words where it said any, and the error.
TEST_F(AlsaOutputTest, ARefusedFormatSaysWhichDeviceAndWhy) {
  // The three cases fail at different points: an unknown name, a card that is not there, and a
  // device that opens but refuses the channel count.
  struct Case {
    std::string config;
    std::string device;
    std::string refusal;
  };
  // libasound reads a configuration again when its path changes.
  TempFolder noCard;
  TempFolder stereo;
  const std::string instant = testing::WriteInstantFileConfig(folder.Path(), outFile);
  const Case cases[] = {
      {instant, "nadavex_no_such_pcm",
       "sound device \"nadavex_no_such_pcm\" cannot be opened: Unknown PCM nadavex_no_such_pcm "
       "(No such file or directory)"},
      {testing::WriteNoDeviceConfig(noCard.Path()), "default",
       "sound device \"default\" cannot be opened: Invalid card index 57 (Invalid argument)"},
      {testing::WriteStereoOnlyConfig(stereo.Path()), "default",
       "sound device \"default\" does not take 16-bit mono PCM at 11025 Hz: it refuses 1 channel "
       "(Invalid argument)"},
  };
  for (const Case& k : cases) {
    testing::UseAlsaConfig(k.config);
    // Made after the configuration is set and with an explicit name, so each round starts with a
    // fresh device and no refusal left from the round before.
    AlsaDevice named(host.Waker(), k.device);
    EXPECT_NE(named.QueryFormat(testing::kMono16Format), kDeviceOk) << k.device;
    EXPECT_EQ(named.QueryRefusal(), k.refusal);
  }
  // A format taken leaves nothing to say.
  testing::UseAlsaConfig(instant);
  // "default" was refused in the cases above, so it is the configuration and not the name that
  // makes the difference.
  AlsaDevice taking(host.Waker(), "default");
  ASSERT_EQ(taking.QueryFormat(testing::kMono16Format), kDeviceOk);
  EXPECT_EQ(taking.QueryRefusal(), "");
}

// The program opens 16-bit output only, so that refusal is the one kept.
TEST_F(AlsaOutputTest, TheFormatCheckKeepsTheSixteenBitRefusal) {
  TempFolder stereo;
  Use(testing::WriteStereoOnlyConfig(stereo.Path()));
  EXPECT_EQ(output->CheckDeviceFormats(), 0);
  EXPECT_EQ(output->FormatRefusal(),
            "sound device \"default\" does not take 16-bit mono PCM at 11025 Hz: it refuses 1 "
            "channel (Invalid argument)");
  // A later check that passes leaves no old reason behind.
  testing::UseAlsaConfig(testing::WriteInstantFileConfig(folder.Path(), outFile));
  // Only the configuration has changed; the device and output are the same objects, so the old
  // reason has to be cleared by the check itself.
  EXPECT_EQ(output->CheckDeviceFormats(), 24);
  EXPECT_EQ(output->FormatRefusal(), "");
}

// The start-up check asked ahead, by a child process, gets the answers a
// check asked then would get, each once: a later check asks the device
// afresh. Without the child's answers the device is asked then.
TEST_F(AlsaOutputTest, TheFormatCheckAskedAheadAnswersAsAskedThen) {
  TempFolder stereo;
  const std::string refusing = testing::WriteStereoOnlyConfig(stereo.Path());
  // The child must be asked exactly the formats the later check will ask for, so the list comes
  // from the output class and is not written out here.
  const auto formats = AudioOutput::CheckedFormats(kDefaultSampleRate);
  Use(refusing);
  // The answers of a direct check, taken first under the refusing configuration, are the measure
  // for those the child brings.
  const int16_t askedThen = output->CheckDeviceFormats();
  const std::string refusalThen = output->FormatRefusal();
  ASSERT_EQ(askedThen, 0);

  // The child is started while the refusing configuration is still in force, so its answers must
  // be refusals too.
  device->AnswerFromAhead(AlsaDevice::AskAhead({formats.begin(), formats.end()}));
  EXPECT_EQ(output->CheckDeviceFormats(), askedThen);
  EXPECT_EQ(output->FormatRefusal(), refusalThen);

  testing::UseAlsaConfig(testing::WriteInstantFileConfig(folder.Path(), outFile));
  // The device now takes both formats. An answer of 0 here would mean that the child's old
  // refusals were used a second time.
  EXPECT_EQ(output->CheckDeviceFormats(), 24);
  EXPECT_EQ(output->FormatRefusal(), "");

  // No child: the device, which takes both formats now, is asked then.
  device->AnswerFromAhead(alsa::FormatQueryChild());
  // The empty child object carries no answers, and a check that relied on it would have nothing to
  // report.
  EXPECT_EQ(output->CheckDeviceFormats(), 24);
}

TEST_F(AlsaOutputTest, NamedDeviceFromTheEnvironment) {
  UseInstantFile();
  ::setenv("NADAVEX_ALSA_DEVICE", "nadavex_no_such_pcm", 1);
  // The variable is read at each call and not kept from the first one: the same function gives
  // "default" again once it is unset.
  EXPECT_EQ(AlsaDevice::DefaultDeviceName(), "nadavex_no_such_pcm");
  AlsaDevice named(host.Waker());
  ::unsetenv("NADAVEX_ALSA_DEVICE");
  EXPECT_EQ(AlsaDevice::DefaultDeviceName(), "default");
  // The variable is gone by now, so a failing open shows that the device took its name when it was
  // constructed.
  EXPECT_NE(named.Open(testing::kMono16Format), kDeviceOk);
}

TEST_F(AlsaOutputTest, PacedDeviceMarksDoneWhenTheSoundHasPlayed) {
  UsePacedFile();
  // The clock starts before the device opens, so the measured time can only be longer than the
  // sound and the lower limit below stays fair.
  auto start = Clock::now();
  // 11024 bytes are 5512 frames of 16-bit mono, and 5512 / 11025 Hz is just under 0.5 s.
  Queue(11024);  // 0.5 s
  EXPECT_FALSE(output->HeaderDone());
  WaitUntilDone();
  double took = Seconds(Clock::now() - start);
  output->StopPlayback();
  // The limit sits a little under the 0.5 s of sound to allow for coarse timing. A device that
  // marked the buffer done once it was written, not played, would finish far sooner.
  EXPECT_GE(took, 0.45) << "done before the sound could have played";
  EXPECT_LT(took, 3.0);
  EXPECT_EQ(testing::ReadPlays(outFile), Plays{Queued(11024)});
  EXPECT_EQ(device->LastPlayError(), 0);
}

TEST_F(AlsaOutputTest, ResetInTheMiddleStopsAtOnce) {
  UsePacedFile();
  Queue(99000);  // about 4.5 s
  // Lets some sound reach the file first, so that the reset meets a play that is well under way.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(output->HeaderDone());
  auto start = Clock::now();
  output->StopPlayback();
  double took = Seconds(Clock::now() - start);
  // A reset marks the buffer done although most of it was never played; a caller waiting on the
  // flag would otherwise wait for ever.
  EXPECT_TRUE(output->HeaderDone());
  EXPECT_EQ(output->DeviceOpen(), 0);
  EXPECT_LT(took, 1.0) << "the reset waited for the sound (4 s were left)";
  std::vector<uint8_t> written = ReadFile(outFile);
  EXPECT_GT(written.size(), 0u);
  // At 22050 bytes a second, 300 ms of sound is about 6600 bytes. Half the buffer, 49500, leaves
  // ample room for what was written ahead and still shows that the rest was dropped.
  EXPECT_LT(written.size(), 99000u / 2);
  // What did reach the file must be the beginning of the buffer, unbroken.
  EXPECT_EQ(std::memcmp(written.data(), output->PlayBufferA(), written.size()), 0);

  // The device plays again after the reset.
  Queue(2206);
  WaitUntilDone();
  output->StopPlayback();
  EXPECT_EQ(device->LastPlayError(), 0);
}

TEST_F(AlsaOutputTest, ResetBeforeTheFeederStartsAndRepeatedStops) {
  UsePacedFile();
  // Stopping straight after queueing races with the start of the feeding thread, so it is repeated
  // to meet different timings. Each buffer holds a full second, so no round can end by itself.
  for (int i = 0; i < 20; ++i) {
    Queue(22050);
    output->StopPlayback();
    EXPECT_TRUE(output->HeaderDone()) << i;
  }
  // The device is closed already, and one more stop must do no harm.
  output->StopPlayback();
}

TEST_F(AlsaOutputTest, SecondWriteWhilePlayingIsRefused) {
  UsePacedFile();
  Queue(22050);
  BufferHeader again;
  again.data = output->PlayBufferA();
  again.bufferLength = 100;
  again.flags = std::make_shared<BufferFlags>(0);
  // The second header is properly prepared, so the refusal below can only come from the play in
  // progress.
  ASSERT_EQ(device->PrepareHeader(again), kDeviceOk);
  EXPECT_EQ(device->Write(again), kDeviceStillPlaying);
  output->StopPlayback();
}

TEST_F(AlsaOutputTest, UnpreparedOrClosedWritesAreRefused) {
  UseInstantFile();
  BufferHeader header;
  header.flags = std::make_shared<BufferFlags>(0);
  // The header is unprepared and the device is closed, and the closed device is what gets
  // reported. Once it is open, the same header gives the other code.
  EXPECT_EQ(device->Write(header), kDeviceInvalidHandle);
  ASSERT_EQ(device->Open(testing::kMono16Format), kDeviceOk);
  EXPECT_EQ(device->Open(testing::kMono16Format), kDeviceAllocated) << "one open at a time";
  EXPECT_EQ(device->Write(header), kDeviceUnprepared);
  device->Close();
  // The second close finds nothing open and must pass quietly.
  device->Close();
}

}  // namespace
}  // namespace nadavex
