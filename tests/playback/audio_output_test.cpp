/*
 * Runs AudioOutput against a fake device, memory and host, which log the calls they get and return
 * the failure codes a test has set. The tests follow one play through its order of calls: allocate
 * the buffers, open the device, queue a buffer, wait for its done flag, stop, show a failure,
 * release. They compare whole logs, so an extra, missing or reordered call fails as surely as a
 * wrong return value. State that outlives a call, such as the memory status, the wave format and
 * the flags of earlier buffers, is checked between the steps.
 */
#include "playback/audio_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case_names.h"
#include "playback/device_codes.h"
#include "support/fake_device.h"
#include "support/fake_host.h"
#include "support/fake_memory_blocks.h"

namespace nadavex {
namespace {

using testing::FakeDevice;
using testing::FakeHost;
using testing::FakeMemoryBlocks;
using Strings = std::vector<std::string>;

// The output comes last because its destructor calls into the three fakes, which must still exist
// then.
class AudioOutputTest : public ::testing::Test {
 protected:
  FakeDevice device;
  FakeMemoryBlocks memory;
  FakeHost host;
  AudioOutput output{device, memory, host};
};

// The first two fields are the codes the device answers to the 16-bit and the 8-bit query, the
// third is the sum expected from them.
struct FormatCase {
  uint32_t accept16;
  uint32_t accept8;
  int16_t expected;
};

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the type
// it prints.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << "sixteen " << c.accept16 << " eight " << c.accept8;
}

class CheckDeviceFormatsTest : public AudioOutputTest,
                               public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CheckDeviceFormatsTest, AddsSixteenAndEightForTheFormatsTaken) {
  device.accept16 = GetParam().accept16;
  device.accept8 = GetParam().accept8;
  EXPECT_EQ(output.CheckDeviceFormats(), GetParam().expected);
  // Both queries are made in each case: a refusal of sixteen bits doesn't spare the second one.
  EXPECT_EQ(device.calls, (Strings{"query 16", "query 8"}));
}

// An accepted format adds its bit count and a refused one adds nothing, whatever the code: 16 + 8
// = 24, 16 + 0 = 16, 0 + 8 = 8.
INSTANTIATE_TEST_SUITE_P(Cases, CheckDeviceFormatsTest,
                         ::testing::Values(FormatCase{kDeviceOk, kDeviceOk, 24},
                                           FormatCase{kDeviceOk, kDeviceBadFormat, 16},
                                           FormatCase{kDeviceBadFormat, kDeviceOk, 8},
                                           FormatCase{kDeviceNoDriver, kDeviceNoDriver, 0}),
                         ::nadavex::testing::PrintedCaseName());

// The device is asked for exactly these figures, so they are written out.
TEST_F(AudioOutputTest, FormatQueriesDescribeMonoPcmAtTheRateAndLeaveTheEightBitState) {
  output.CheckDeviceFormats();
  ASSERT_EQ(device.queried.size(), 2u);
  const PcmFormat& q16 = device.queried[0];
  EXPECT_EQ(q16.formatTag, 1);
  EXPECT_EQ(q16.channels, 1);
  EXPECT_EQ(q16.samplesPerSec, 11025u);
  // The byte rate is the sample rate times the block size: 11025 * 2 here and 11025 * 1 for eight
  // bits.
  EXPECT_EQ(q16.avgBytesPerSec, 22050u);
  EXPECT_EQ(q16.blockAlign, 2);
  EXPECT_EQ(q16.bitsPerSample, 16);
  EXPECT_EQ(q16.cbSize, 0);
  const PcmFormat& q8 = device.queried[1];
  EXPECT_EQ(q8.formatTag, 1);
  EXPECT_EQ(q8.channels, 1);
  EXPECT_EQ(q8.samplesPerSec, 11025u);
  EXPECT_EQ(q8.avgBytesPerSec, 11025u);
  EXPECT_EQ(q8.blockAlign, 1);
  EXPECT_EQ(q8.bitsPerSample, 8);
  // The format is shared state and keeps what the last query put there, so opening the device has
  // to set sixteen bits again.
  EXPECT_EQ(output.WaveFormat().bitsPerSample, 8);
}

TEST_F(AudioOutputTest, AllocatesTheThreeBlocksLocked) {
  EXPECT_EQ(output.AllocateBuffers(), 1);
  EXPECT_EQ(output.MemStatus(), 1);
  const std::string play = std::to_string(GAMASYNTH_PLAY_BUFFER_BYTES);
  const std::string drone = std::to_string(GAMASYNTH_DRONE_BUFFER_BYTES);
  // Each block is locked before the next is allocated. A failure at any step therefore leaves the
  // earlier blocks both allocated and locked, which is what the release relies on.
  EXPECT_EQ(memory.log, (Strings{"allocate 1 " + play, "lock 1", "allocate 2 " + play, "lock 2",
                                 "allocate 3 " + drone, "lock 3"}));
  EXPECT_NE(output.PlayBufferA(), nullptr);
  EXPECT_NE(output.PlayBufferB(), nullptr);
  EXPECT_NE(output.DroneBuffer(), nullptr);
  EXPECT_TRUE(output.BuffersHeld());
}

// Each failing step, the code it gives and exactly what a release with that
// code gives back.
struct AllocationCase {
  // Counts from 1 and names the call that fails, with 0 for no failure; failLock works the same
  // way.
  int failAllocation;
  int failLock;
  // A failure gives minus the number of its step, counting allocation and lock of each block in
  // turn: the lock of block 2 is the fourth step, so -4. Full success gives 1.
  int16_t code;
  Strings released;
};

void PrintTo(const AllocationCase& c, std::ostream* os) {
  *os << "allocation " << c.failAllocation << " lock " << c.failLock;
}

class AllocationFailureTest : public AudioOutputTest,
                              public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(AllocationFailureTest, ReturnsTheStepAndReleasesExactlyWhatWasHeld) {
  memory.failAllocation = GetParam().failAllocation;
  memory.failLock = GetParam().failLock;
  EXPECT_EQ(output.AllocateBuffers(), GetParam().code);
  EXPECT_EQ(output.MemStatus(), GetParam().code);
  // A partial allocation doesn't count as held, although some blocks still have to be given back.
  EXPECT_EQ(output.BuffersHeld(), GetParam().code == 1);

  memory.log.clear();
  // AllocateBuffers leaves the cleaning up to its caller, who passes the status on. The status
  // alone tells the release which blocks exist and which of them are locked.
  output.ReleaseBuffers(output.MemStatus());
  EXPECT_EQ(memory.log, GetParam().released);
  EXPECT_EQ(memory.HeldBlocks(), 0u);
  // The status drops to 0 after a release, and that is what turns the second one below into a
  // no-op.
  EXPECT_EQ(output.MemStatus(), 0);

  memory.log.clear();
  output.ReleaseBuffers(output.MemStatus());
  EXPECT_TRUE(memory.log.empty()) << "a second release frees nothing";
}

// A block whose lock failed is freed without an unlock. With -4, block 1 is unlocked and freed,
// while block 2, allocated but never locked, is only freed.
INSTANTIATE_TEST_SUITE_P(
    Steps, AllocationFailureTest,
    ::testing::Values(
        AllocationCase{1, 0, -1, {}}, AllocationCase{0, 1, -2, {"free 1"}},
        AllocationCase{2, 0, -3, {"unlock 1", "free 1"}},
        AllocationCase{0, 2, -4, {"unlock 1", "free 1", "free 2"}},
        AllocationCase{3, 0, -5, {"unlock 1", "free 1", "unlock 2", "free 2"}},
        AllocationCase{0, 3, -6, {"unlock 1", "free 1", "unlock 2", "free 2", "free 3"}},
        AllocationCase{
            0, 0, 1, {"unlock 1", "free 1", "unlock 2", "free 2", "unlock 3", "free 3"}}),
    ::nadavex::testing::PrintedCaseName());

TEST_F(AudioOutputTest, ReleaseWithZeroOrMinusOneFreesNothing) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  for (int16_t status : {0, -1}) {
    memory.log.clear();
    // Puts the status back to a value other than 0, so the check below shows that the release
    // itself cleared it. It also shows that the argument decides what is freed, not the stored
    // status.
    output.SetMemStatus(1);
    output.ReleaseBuffers(status);
    EXPECT_TRUE(memory.log.empty()) << status;
    EXPECT_EQ(output.MemStatus(), 0);
  }
  // The blocks were really there all along, so the empty logs mean that nothing was freed, not
  // that there was nothing to free.
  EXPECT_EQ(memory.HeldBlocks(), 3u);
}

struct OpenCase {
  uint32_t deviceCode;
  const char* message;  // nullptr: none
  // The expected open state: 1 after success and 0 after a refusal, so a failed open needs no
  // stop.
  int16_t deviceOpen;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << "device code " << c.deviceCode;
}

class OpenWaveDeviceTest : public AudioOutputTest,
                           public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWaveDeviceTest, ReturnsTheCodeAndShowsItsMessage) {
  device.openResult = GetParam().deviceCode;
  // The device's code comes back unchanged apart from being narrowed to sixteen bits.
  EXPECT_EQ(output.OpenWaveDevice(), static_cast<int16_t>(GetParam().deviceCode));
  EXPECT_EQ(output.DeviceOpen(), GetParam().deviceOpen);
  if (GetParam().message == nullptr) {
    EXPECT_TRUE(host.messages.empty());
  } else {
    EXPECT_EQ(host.messages, (std::vector<FakeHost::Message>{{GetParam().message, ""}}));
  }
  // Checked for refused opens too, since the fake notes the format it was asked for before the
  // result matters.
  EXPECT_EQ(device.opened.bitsPerSample, 16);
  EXPECT_EQ(device.opened.blockAlign, 2);
  EXPECT_EQ(device.opened.avgBytesPerSec, 22050u);
}

// Only the device being in use has a text of its own; the other failures here share the general
// one.
INSTANTIATE_TEST_SUITE_P(Codes, OpenWaveDeviceTest,
                         ::testing::Values(OpenCase{kDeviceOk, nullptr, 1},
                                           OpenCase{
                                               kDeviceAllocated,
                                               "Sound Device already in use: release and retry", 0},
                                           OpenCase{kDeviceNoDriver, "Sound Device error", 0},
                                           OpenCase{kDeviceBadFormat, "Sound Device error", 0}),
                         ::nadavex::testing::PrintedCaseName());

TEST_F(AudioOutputTest, OpensInSixteenBitsAfterTheEightBitQuery) {
  output.CheckDeviceFormats();
  output.OpenWaveDevice();
  EXPECT_EQ(device.opened.bitsPerSample, 16);
}

TEST_F(AudioOutputTest, QueuedBufferStaysNotDoneUntilPlayedOrStopped) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  ASSERT_EQ(output.OpenWaveDevice(), 0);
  ASSERT_EQ(output.QueueBuffer(2000, output.PlayBufferA()), 0);
  EXPECT_EQ(output.WaveHeader().data, output.PlayBufferA());
  EXPECT_EQ(output.WaveHeader().bufferLength, 2000u);
  EXPECT_EQ(output.WaveHeader().loops, 0u);
  EXPECT_FALSE(output.HeaderDone());
  EXPECT_EQ(output.DeviceOpen(), 1);

  // Stopping in mid-buffer also marks the header done, so a loop waiting for it ends just as it
  // does after a full play. The device is reset before it is closed.
  output.StopPlayback();
  EXPECT_TRUE(output.HeaderDone());
  EXPECT_EQ(output.DeviceOpen(), 0);
  EXPECT_EQ(device.calls, (Strings{"open", "prepare", "write", "reset", "close"}));
}

TEST_F(AudioOutputTest, DeviceSetsDoneAtTheEndOfTheBuffer) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  output.OpenWaveDevice();
  output.QueueBuffer(10, output.PlayBufferA());
  device.FinishBuffer();
  EXPECT_TRUE(output.HeaderDone());
  // The end of a buffer doesn't close the device by itself; whoever waited for it must still call
  // StopPlayback.
  EXPECT_EQ(output.DeviceOpen(), 1) << "played, still open until stopped";
}

TEST_F(AudioOutputTest, FailedPrepareReturnsMinusCodeAndClosesTheDevice) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  output.OpenWaveDevice();
  device.prepareResult = 7;
  // A failed prepare comes back negated and a failed write with its sign kept, so the caller can
  // tell the two apart: 7 becomes -7 here, while the next test gets 9 for 9.
  EXPECT_EQ(output.QueueBuffer(100, output.PlayBufferA()), -7);
  EXPECT_EQ(output.DeviceOpen(), 0);
  // Nothing was queued, so nothing will ever set this flag. A caller must look at the return value
  // before it waits, or the wait has no end.
  EXPECT_FALSE(output.HeaderDone());
  EXPECT_EQ(device.calls, (Strings{"open", "prepare", "reset", "close"}));
  // Unlike OpenWaveDevice, QueueBuffer shows no box and leaves the reporting to its caller.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(AudioOutputTest, FailedWriteReturnsTheCodeAndClosesTheDevice) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  output.OpenWaveDevice();
  device.writeResult = 9;
  EXPECT_EQ(output.QueueBuffer(100, output.PlayBufferA()), 9);
  EXPECT_EQ(output.DeviceOpen(), 0);
  EXPECT_EQ(device.calls, (Strings{"open", "prepare", "write", "reset", "close"}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(AudioOutputTest, NegativeCountIsRefusedBeforeTheDeviceSeesIt) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  output.OpenWaveDevice();
  // Reported with the sign of a failed prepare. The header's length is unsigned, so -4 passed on
  // would turn into an enormous count.
  EXPECT_EQ(output.QueueBuffer(-4, output.PlayBufferA()),
            -static_cast<int16_t>(kDeviceInvalidParam));
  // The refusal closes the device just as a device failure does, but no prepare appears in the
  // log.
  EXPECT_EQ(device.calls, (Strings{"open", "reset", "close"}));
}

TEST_F(AudioOutputTest, StopPlaybackWithNothingOpenDoesNothing) {
  output.StopPlayback();
  EXPECT_TRUE(device.calls.empty());
  output.OpenWaveDevice();
  output.StopPlayback();
  // The second stop adds no calls, so code that can't tell whether a play is still running may
  // stop it anyway.
  output.StopPlayback();
  EXPECT_EQ(device.calls, (Strings{"open", "reset", "close"}));
}

TEST_F(AudioOutputTest, EveryQueueGetsItsOwnDoneFlag) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  output.OpenWaveDevice();
  output.QueueBuffer(10, output.PlayBufferA());
  // The flags are shared, so this pointer stays valid and keeps its value after the output has
  // moved on to another buffer. A wait that is interrupted by a newer play can go on watching its
  // own buffer.
  auto first = output.QueuedFlags();
  output.StopPlayback();
  output.OpenWaveDevice();
  // Makes the second queue fail, which leaves its flag not done. With one flag for both, the two
  // checks below could not hold together.
  device.prepareResult = 3;
  output.QueueBuffer(10, output.PlayBufferA());
  EXPECT_TRUE(first->load() & kHeaderDone) << "a later queue leaves the earlier flag alone";
  EXPECT_FALSE(output.HeaderDone());
}

TEST_F(AudioOutputTest, PlayThatTheDeviceEndedOnAFailureShowsTheDeviceBoxOnce) {
  ASSERT_EQ(output.AllocateBuffers(), 1);
  output.OpenWaveDevice();
  output.QueueBuffer(10, output.PlayBufferA());
  auto failed = output.QueuedFlags();
  device.playFailed = true;
  output.ShowPlayFailure(failed);
  EXPECT_TRUE(host.messages.empty()) << "known only after the stop that closes the device";
  output.StopPlayback();
  // Null and flags that no queue handed out are ignored, and neither uses up the pending failure:
  // the call after them still shows the box.
  output.ShowPlayFailure(nullptr);
  output.ShowPlayFailure(std::make_shared<BufferFlags>(0));
  EXPECT_TRUE(host.messages.empty());
  output.ShowPlayFailure(failed);
  // The first call consumed the failure, so the repeat adds no second box.
  output.ShowPlayFailure(failed);
  EXPECT_EQ(host.messages, (std::vector<FakeHost::Message>{{"Sound Device error", ""}}));

  // A later buffer that played through shows nothing, even for the old flags.
  host.messages.clear();
  // The fake goes back to plays that succeed. The stop after this buffer then leaves no failure
  // for either set of flags to match.
  device.playFailed = false;
  output.OpenWaveDevice();
  output.QueueBuffer(10, output.PlayBufferA());
  auto played = output.QueuedFlags();
  device.FinishBuffer();
  output.StopPlayback();
  output.ShowPlayFailure(played);
  output.ShowPlayFailure(failed);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(AudioOutputTest, DestructionStopsAndReleases) {
  {
    // A second output on the same fakes, with no explicit stop or release, so the close and the
    // freed blocks can only come from its destructor.
    AudioOutput scoped(device, memory, host);
    ASSERT_EQ(scoped.AllocateBuffers(), 1);
    scoped.OpenWaveDevice();
  }
  EXPECT_EQ(memory.HeldBlocks(), 0u);
  EXPECT_EQ(device.calls.back(), "close");
}

}  // namespace
}  // namespace nadavex
