// Start-up's device check: the box keeps its fixed sentence, and the
// device's own reason goes to the detail line before it.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/audio_output.h"
#include "support/fake_device.h"
#include "support/fake_host.h"
#include "support/fake_memory_blocks.h"
#include "tuning/tuning_state.h"

namespace nadavex {
namespace {

constexpr const char* kNoFormat = "Sound device does not support required configuration";

struct DeviceCase {
  const char* name;
  uint32_t accept16;
  uint32_t accept8;
  std::string refusal16;
  std::string refusal8;
  bool starts;
  // What start-up said after the table check: "detail LINE", "message TEXT".
  std::vector<std::string> said;
};

void PrintTo(const DeviceCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(StartupDevice, SaysWhichDeviceAndWhyBesideTheFixedBox) {
  const DeviceCase& k = GetParam();
  testing::FakeDevice device;
  testing::FakeMemoryBlocks memory;
  testing::FakeHost host;
  AudioOutput output(device, memory, host);
  device.accept16 = k.accept16;
  device.accept8 = k.accept8;
  device.refusal16 = k.refusal16;
  device.refusal8 = k.refusal8;
  TuningState state;
  const bool started = RunStartup(
      state, output, host, [](const std::string&) { return true; },
      [&host](const std::string& line) { host.events.push_back("detail " + line); });
  EXPECT_EQ(started, k.starts);
  std::vector<std::string> said = host.events;
  // The table file is looked for in the test's own folder.
  std::erase(said, "message File vnm16a.tbn not found");
  EXPECT_EQ(said, k.said);
  // Nothing is acquired before the check has passed.
  if (!k.starts) {
    EXPECT_TRUE(memory.log.empty());
  }
}

const std::string kOpen =
    "sound device \"nosuch\" cannot be opened: Unknown PCM nosuch (No such file or directory)";
const std::string kStereo =
    "sound device \"default\" does not take 16-bit mono PCM at 11025 Hz: it refuses 1 channel "
    "(Invalid argument)";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupDevice,
    ::testing::Values(
        // The reason is the 16-bit one, the only output the program opens.
        DeviceCase{"NeitherFormatNamesTheDeviceFirst",
                   kDeviceNoDriver,
                   kDeviceNoDriver,
                   kOpen,
                   "the 8-bit reason",
                   false,
                   {"detail nadavex: " + kOpen, std::string("message ") + kNoFormat}},
        DeviceCase{"NeitherFormatWithoutAReasonShowsTheBoxAlone",
                   kDeviceBadFormat,
                   kDeviceBadFormat,
                   "",
                   "",
                   false,
                   {std::string("message ") + kNoFormat}},
        DeviceCase{"EightBitOnlyGoesOnQuietly", kDeviceBadFormat, kDeviceOk, kStereo, "", true, {}},
        DeviceCase{"BothFormatsGoOnQuietly", kDeviceOk, kDeviceOk, "", "", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nadavex
