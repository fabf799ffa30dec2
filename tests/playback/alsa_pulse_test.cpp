// How a sound server shows the program's stream, through ALSA's pulse plugin
// and a private PulseAudio server with a null sink.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "alsa_device.h"
#include "audio_output.h"
#include "heap_memory_blocks.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "support/private_pulse_server.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(AlsaPulseTest, MixerShowsTheStreamUnderTheProgramsNameAndIcon) {
  testing::TempFolder folder;
  testing::PrivatePulseServer server(folder.Path().string());
  if (!server.Started()) GTEST_SKIP() << server.Why();
  std::string config = folder.File("asound-pulse.conf");
  std::ofstream(config) << "pcm.!default {\n  type pulse\n  server \"" << server.Address()
                        << "\"\n}\n";
  testing::UseAlsaConfig(config);
  // Nothing from the environment the tests run in may decide the names.
  ::unsetenv("PULSE_PROP_OVERRIDE_application.name");
  ::unsetenv("PULSE_PROP_application.icon_name");

  testing::CondVarHost host{8s};
  HeapMemoryBlocks memory;
  AlsaDevice device(host.Waker());
  AudioOutput output(device, memory, host);
  ASSERT_EQ(output.AllocateBuffers(), 1);
  ASSERT_EQ(output.OpenWaveDevice(), 0);
  ASSERT_EQ(output.QueueBuffer(22050, output.PlayBufferA()), 0);  // 1 s
  std::string inputs;
  host.Post(300ms, [&] { inputs = server.Pactl({"list", "sink-inputs"}); });
  while ((!output.HeaderDone() || inputs.empty()) && !host.timedOut) host.WaitForEvents();
  output.StopPlayback();
  ASSERT_FALSE(host.timedOut);
  EXPECT_EQ(device.LastPlayError(), 0);

  EXPECT_THAT(inputs, HasSubstr("application.name = \"Nadavex\""));
  EXPECT_THAT(inputs, HasSubstr("application.icon_name = \"" NADAVEX_STREAM_ICON "\""));
  EXPECT_THAT(inputs, Not(HasSubstr("ALSA plug-in")));
}

}  // namespace
}  // namespace nadavex
