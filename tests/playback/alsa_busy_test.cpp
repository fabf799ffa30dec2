// Run with the busy shim preloaded: every PCM open finds the device held by
// another program.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "playback/alsa/alsa_device.h"
#include "playback/audio_output.h"
#include "playback/heap_memory_blocks.h"
#include "playback/play_driver.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "support/fake_synth.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

// The members are built in order, and the device needs the host's waker, so the host must stay
// declared before it, and both device and memory before the output.
class BusyDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseAlsaConfig(testing::WriteInstantFileConfig(folder.Path(), folder.File("out.raw")));
    snd_pcm_t* pcm = nullptr;
    // Asks libasound directly whether the shim is at work. Without it the instant file device
    // would simply open, and the tests below would fail for no visible reason.
    ASSERT_EQ(snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK), -EBUSY)
        << "run with LD_PRELOAD of the busy shim";
    ASSERT_EQ(output.AllocateBuffers(), 1);
  }

  testing::TempFolder folder;
  testing::CondVarHost host;
  HeapMemoryBlocks memory;
  AlsaDevice device{host.Waker()};
  AudioOutput output{device, memory, host};
};

TEST_F(BusyDeviceTest, QueryCountsAHeldDeviceAsTakingBothFormats) {
  // This is the same answer a free device gives: being busy says nothing against a format, so the
  // query must not report the device as unable.
  EXPECT_EQ(output.CheckDeviceFormats(), 24);
}

TEST_F(BusyDeviceTest, OpenGivesFourAndItsMessage) {
  // The code 4 is kept for a held device, and the failed open must leave the output closed.
  EXPECT_EQ(output.OpenWaveDevice(), 4);
  EXPECT_EQ(output.DeviceOpen(), 0);
  EXPECT_EQ(host.messages,
            std::vector<std::string>{": Sound Device already in use: release and retry"});
}

TEST_F(BusyDeviceTest, NoteRequestShowsOnlyTheDeviceMessageAndEndsIdle) {
  testing::FakeSynth synth;
  PlayDriver driver(output, synth, host);
  PlaySettings settings{1, 0, folder.WriteFile("sr3e.wav", 2000), folder.WriteFile("t.tbn", 10)};
  driver.PlayNote(220.0f, 70, settings);
  EXPECT_EQ(host.messages,
            std::vector<std::string>{": Sound Device already in use: release and retry"});
  // No buffer was queued, so no done flag would ever come; waiting for one would hang the note.
  EXPECT_EQ(host.waits, 0);
  EXPECT_EQ(driver.PlayBusy(), 0);
}

}  // namespace
}  // namespace nadavex
