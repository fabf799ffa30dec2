// How a sound server shows the program's stream, through ALSA's pulse plugin
// and a private PulseAudio server with a null sink.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "playback/alsa/alsa_device.h"
#include "playback/audio_output.h"
#include "playback/heap_memory_blocks.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "support/private_pulse_server.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Members are destroyed in reverse order of declaration, so the output goes first, while the
// device, memory and host it refers to still exist. The private server keeps its files in the
// folder, which is therefore declared before it.
class AlsaPulseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and skips the test body, so the null device and output are not
    // touched on a machine where the server can't run.
    if (!server.Started()) GTEST_SKIP() << server.Why();
    std::string config = folder.File("asound-pulse.conf");
    // The exclamation mark makes ALSA replace an earlier "default" instead of merging with it. The
    // temporary stream closes at the end of this statement, so the file is complete before it is
    // put to use.
    std::ofstream(config) << "pcm.!default {\n  type pulse\n  server \"" << server.Address()
                          << "\"\n}\n";
    testing::UseAlsaConfig(config);
    // Nothing from the environment the tests run in may decide the names.
    ::unsetenv("PULSE_PROP_OVERRIDE_application.name");
    ::unsetenv("PULSE_PROP_application.icon_name");
    device = std::make_unique<AlsaDevice>(host.Waker());
    output = std::make_unique<AudioOutput>(*device, memory, host);
    ASSERT_EQ(output->AllocateBuffers(), 1);
  }

  testing::TempFolder folder;
  testing::PrivatePulseServer server{folder.Path().string()};
  testing::CondVarHost host{8s};
  HeapMemoryBlocks memory;
  std::unique_ptr<AlsaDevice> device;
  std::unique_ptr<AudioOutput> output;
};

TEST_F(AlsaPulseTest, MixerShowsTheStreamUnderTheProgramsNameAndIcon) {
  ASSERT_EQ(output->OpenWaveDevice(), 0);
  ASSERT_EQ(output->QueueBuffer(22050, output->PlayBufferA()), 0);  // 1 s
  std::string inputs;
  // The listing is taken 300 ms into the 1 s buffer because a sink input exists only while its
  // stream is open. The loop below waits for the listing as well as for the header, since either
  // may come last.
  host.Post(300ms, [&] { inputs = server.Pactl({"list", "sink-inputs"}); });
  while ((!output->HeaderDone() || inputs.empty()) && !host.timedOut) host.WaitForEvents();
  output->StopPlayback();
  ASSERT_FALSE(host.timedOut);
  EXPECT_EQ(device->LastPlayError(), 0);

  EXPECT_THAT(inputs, HasSubstr("application.name = \"Nadavex\""));
  EXPECT_THAT(inputs, HasSubstr("application.icon_name = \"" NADAVEX_STREAM_ICON "\""));
  // The plugin names a stream this way when the program gives it no name of its own.
  EXPECT_THAT(inputs, Not(HasSubstr("ALSA plug-in")));
}

}  // namespace
}  // namespace nadavex

namespace nadavex {
namespace {

// Another program has the server suspend its outputs while a note plays.
TEST_F(AlsaPulseTest, SuspendedOutputEndsThePlayWithTheDeviceBox) {
  // pasuspender keeps the sinks suspended for as long as its command runs, so the 6 s sleep has to
  // outlast the 4 s buffer.
  pid_t suspender =
      server.StartClient({"pasuspender", "--server=" + server.Address(), "--", "sleep", "6"});
  ASSERT_GT(suspender, 0);
  // Leaves the client time to suspend the sink. Opened earlier, the stream could begin to play
  // normally.
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(output->OpenWaveDevice(), 0);
  ASSERT_EQ(output->QueueBuffer(88200, output->PlayBufferA()), 0);  // 4 s
  // Taken before the stop, because ShowPlayFailure needs the flags of this very play to match the
  // failure to it.
  auto flags = output->QueuedFlags();
  while (!output->HeaderDone() && !host.timedOut) host.WaitForEvents();
  output->StopPlayback();
  output->ShowPlayFailure(flags);
  ::kill(suspender, SIGTERM);
  ::waitpid(suspender, nullptr, 0);
  ASSERT_FALSE(host.timedOut);
  // The header has to turn done before the host's own 8 s limit, otherwise the assertion above
  // fails first.
  EXPECT_EQ(device->LastPlayError(), -ETIMEDOUT) << "the stall limit ends it";
  EXPECT_EQ(host.messages, std::vector<std::string>{": Sound Device error"});
}

}  // namespace
}  // namespace nadavex
