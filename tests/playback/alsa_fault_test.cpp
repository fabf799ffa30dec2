// The ALSA device on a test output that fails the way real devices do. Run
// with the resume shim preloaded, so that a resume can answer -EAGAIN.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "playback/alsa/alsa_device.h"
#include "playback/audio_output.h"
#include "playback/device_codes.h"
#include "playback/heap_memory_blocks.h"
#include "playback/play_driver.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "support/fake_synth.h"
#include "temp_folder.h"
#include "tuning/play_constants.h"

namespace nadavex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;

// One box and no more: comparing with this list also fails when the same message is shown twice.
const Strings kDeviceErrorBox{": Sound Device error"};

// Makes the next `n` resumes answer -EAGAIN; false without the shim.
bool RefuseResumes(int n) {
  using Refuse = void (*)(int);
  // The shim's function is looked up at run time, so this program links and starts without the
  // shim, and a test that needs it can say that it is missing.
  auto refuse = reinterpret_cast<Refuse>(dlsym(RTLD_DEFAULT, "nadavex_test_refuse_resumes"));
  if (refuse == nullptr) return false;
  refuse(n);
  return true;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The device and output are made before any configuration is chosen. That works because the
// configuration counts when the device opens, so UseFaults must come before Queue.
class AlsaFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_unique<AlsaDevice>(host.Waker());
    output = std::make_unique<AudioOutput>(*device, memory, host);
    ASSERT_EQ(output->AllocateBuffers(), 1);
  }
  // The count of refusals lives in the preloaded shim and outlasts the test, so it is cleared even
  // after a failed one. Without the shim this does nothing.
  void TearDown() override { RefuseResumes(0); }

  // Every later open finds the device with these faults.
  void UseFaults(const std::string& faults) {
    // Each call writes a file with a new number, because libasound reads a configuration again
    // when its path changes; reusing one name could leave the old faults in force. The log line is
    // added to the faults so that the counts can be read back.
    testing::UseAlsaConfig(testing::WriteFaultyConfig(
        folder.Path(), "faulty-" + std::to_string(++configs) + ".conf", NADAVEX_PACED_PCM_PLUGIN,
        faults + "\n  log \"" + logFile + "\""));
  }
  void UseHealthyDevice() { UseFaults(""); }
  // Queues `bytes` bytes of silence from PlayBufferA.
  void Queue(int32_t bytes) {
    ASSERT_EQ(output->OpenWaveDevice(), 0);
    ASSERT_EQ(output->QueueBuffer(bytes, output->PlayBufferA()), 0);
  }
  // Waits for the done flag as the play driver does; fails the test when the
  // device never sets it or never wakes the host.
  void WaitUntilDone() {
    while (!output->HeaderDone() && !host.timedOut) host.WaitForEvents();
    ASSERT_FALSE(host.timedOut) << "the device never marked the buffer done";
  }
  // Plays `bytes` bytes to their end and stops, as one note does.
  void PlayNote(int32_t bytes) {
    Queue(bytes);
    WaitUntilDone();
    // Taken before the stop, which ends this play, so that the failure can still be looked up for
    // exactly this buffer afterwards.
    auto flags = output->QueuedFlags();
    output->StopPlayback();
    output->ShowPlayFailure(flags);
    // The second call must add nothing; a failure belongs to its play and is shown once.
    output->ShowPlayFailure(flags);
  }
  // "transfers T resumes R" of the last close.
  std::pair<long, long> LoggedCounts() const {
    std::ifstream in(logFile);
    std::string word;
    // A missing or empty log leaves both counts at -1, which fails the check for more than 0
    // transfers.
    long transfers = -1;
    long resumes = -1;
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      // The word takes the labels in turn: "transfers 25 resumes 1" gives 25 and 1. Each line
      // overwrites the one before, so the last close wins.
      fields >> word >> transfers >> word >> resumes;
    }
    return {transfers, resumes};
  }
  void ExpectTheNextPlayWorks() {
    UseHealthyDevice();
    // Messages of the failed play are dropped first, so any found below come from the new one.
    host.messages.clear();
    PlayNote(2206);
    EXPECT_EQ(device->LastPlayError(), 0);
    EXPECT_TRUE(host.messages.empty());
  }

  testing::TempFolder folder;
  std::string logFile = folder.File("faults.log");
  int configs = 0;
  testing::CondVarHost host{8s};
  HeapMemoryBlocks memory;
  std::unique_ptr<AlsaDevice> device;
  std::unique_ptr<AudioOutput> output;
};

// One way for a device to fail and what the play should make of it. With error 0 the play has to
// recover, end normally and show nothing; otherwise the code is the one LastPlayError must give
// and one box appears.
struct FaultCase {
  const char* name;
  const char* faults;
  int resumeRefusals;  // resumes that answer -EAGAIN first
  int32_t bytes;
  int error;  // what LastPlayError gives; 0: the play recovers and ends
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.name;
}

// Adds the parameter in a class of its own, so that tests without one can go on using the plain
// fixture.
class DeviceFaultTest : public AlsaFaultTest, public ::testing::WithParamInterface<FaultCase> {};

// 11024 bytes play for 0.5 s, in about 25 periods of 20 ms.
const FaultCase kFaults[] = {
    {"UnderrunOnce", "fault_write 3 fault_error EPIPE", 0, 11024, 0},
    {"UnderrunsInARow", "fault_write 3 fault_repeat 3 fault_error EPIPE", 0, 11024, 0},
    {"UnderrunOnEveryWrite", "fault_write 1 fault_repeat 0 fault_error EPIPE", 0, 11024, -EPIPE},
    {"SuspendThenResume", "fault_write 3 fault_error ESTRPIPE resume_refusals 1", 0, 11024, 0},
    {"SuspendNotResumableAtFirst", "fault_write 3 fault_error ESTRPIPE", 3, 11024, 0},
    {"SuspendNeverResumed", "fault_write 3 fault_error ESTRPIPE resume_refusals -1", 0, 11024,
     -ESTRPIPE},
    {"SuspendNeverResumable", "fault_write 3 fault_error ESTRPIPE", 1000000, 11024, -ESTRPIPE},
    {"IoErrorFromTheThirdWrite", "fault_write 3 fault_repeat 0 fault_error EIO", 0, 11024, -EIO},
    {"DeviceGone", "fault_write 3 fault_repeat 0 fault_error ENODEV", 0, 11024, -ENODEV},
    {"DeviceStopsTakingFrames", "stall_after 2000", 0, 11024, -ETIMEDOUT},
    {"PollError", "poll_error 1", 0, 11024, -EIO},
    {"StartFails", "fail_start 1", 0, 11024, -EIO},
    {"StartOfAShortBufferFails", "fail_start 1", 0, 400, -EIO},
    {"DelayFails", "fail_delay 1", 0, 11024, -EIO},
};

TEST_P(DeviceFaultTest, PlayEndsDoneWithItsErrorShownOnceAndTheNextPlayWorks) {
  const FaultCase& fault = GetParam();
  // Cases without refusals run without the shim. With 3 refusals the play has to keep asking and
  // then recover; with 1000000 it has to give up with -ESTRPIPE.
  if (fault.resumeRefusals > 0) {
    ASSERT_TRUE(RefuseResumes(fault.resumeRefusals)) << "the resume shim is not preloaded";
  }
  UseFaults(fault.faults);
  PlayNote(fault.bytes);
  // Cleared before the healthy play at the end, which must not meet leftover refusals.
  RefuseResumes(0);
  EXPECT_EQ(device->LastPlayError(), fault.error);
  EXPECT_EQ(host.messages, fault.error != 0 ? kDeviceErrorBox : Strings{});
  // Neither spinning on a recovery nor waiting on a device for ever.
  auto [transfers, resumes] = LoggedCounts();
  EXPECT_GT(transfers, 0) << "the test output logs its counts at close";
  // A full play takes about 25 transfers, so 100 leaves room for retries and still catches a loop
  // that spins.
  EXPECT_LT(transfers, 100);
  EXPECT_LT(resumes, 10);
  ExpectTheNextPlayWorks();
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Faults, DeviceFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlsaFaultTest, UnderrunOnEveryWriteBacksOffAndEndsAfterAFewTries) {
  UseFaults("fault_write 1 fault_repeat 0 fault_error EPIPE");
  PlayNote(11024);
  EXPECT_EQ(device->LastPlayError(), -EPIPE);
  // The first count is the transfers, here all of them failed ones.
  EXPECT_LE(LoggedCounts().first, 6) << "one write per recovery, a few in a row";
}

TEST_F(AlsaFaultTest, WriteThatNeverReturnsIsAbandonedAtTheStop) {
  // The third transfer blocks far longer than a stop may wait.
  UseFaults("hang_write 3 hang_ms 4000");
  Queue(11024);
  // At 20 ms a period this is long enough for the feeder to reach the third transfer and hang
  // there.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(output->HeaderDone());
  auto flags = output->QueuedFlags();
  auto start = Clock::now();
  output->StopPlayback();
  // The write blocks for 4 s, so returning within 3 s shows that the stop gave up on it.
  EXPECT_LT(Seconds(Clock::now() - start), 3.0) << "the stop waited for the hung write";
  EXPECT_TRUE(output->HeaderDone());
  EXPECT_EQ(output->DeviceOpen(), 0);
  // The abandoned play counts as failed, unlike one that is stopped while the device still
  // answers.
  EXPECT_EQ(device->LastPlayError(), -ETIMEDOUT);
  output->ShowPlayFailure(flags);
  output->ShowPlayFailure(flags);
  EXPECT_EQ(host.messages, kDeviceErrorBox);
  // The hung write may still be blocked at this point, so the new play must not depend on it
  // having ended.
  ExpectTheNextPlayWorks();
}

TEST_F(AlsaFaultTest, WriteThatNeverReturnsEndsThePlayByItself) {
  UseFaults("hang_write 3 hang_ms 7000");
  Queue(11024);
  // No one stops this play: the device itself has to notice that the write is stuck and set the
  // done flag before the host's wait runs out.
  WaitUntilDone();
  EXPECT_EQ(device->LastPlayError(), -ETIMEDOUT);
  auto flags = output->QueuedFlags();
  auto start = Clock::now();
  output->StopPlayback();
  // The time-out has already been spent inside the play, so the stop must not wait a second time.
  EXPECT_LT(Seconds(Clock::now() - start), 0.5) << "a play known to be stuck is not waited for";
  output->ShowPlayFailure(flags);
  EXPECT_EQ(host.messages, kDeviceErrorBox);
  ExpectTheNextPlayWorks();
}

TEST_F(AlsaFaultTest, CloseDuringAHungWriteAbandonsItToo) {
  UseFaults("hang_write 3 hang_ms 4000");
  Queue(11024);
  std::this_thread::sleep_for(200ms);
  auto start = Clock::now();
  device->Close();  // as at the end of the program, without a reset first
  EXPECT_LT(Seconds(Clock::now() - start), 3.0) << "the close waited for the hung write";
  // Closing has to set the done flag as well, or anyone still waiting for the buffer would never
  // be released.
  EXPECT_TRUE(output->HeaderDone());
  EXPECT_TRUE(device->LastPlayFailed());
  UseHealthyDevice();
  // The open must not answer that the device is still in use, though the stuck write may not have
  // returned yet.
  EXPECT_EQ(device->Open(testing::kMono16Format), kDeviceOk) << "the device opens afresh";
  device->Close();
}

TEST_F(AlsaFaultTest, StopDuringBackoffEndsAtOnceWithoutAnError) {
  UseFaults("fault_write 1 fault_repeat 0 fault_error EPIPE");
  Queue(11024);
  // Short enough to fall between the retries, before the play gives up by itself and reports
  // -EPIPE.
  std::this_thread::sleep_for(50ms);
  output->StopPlayback();
  EXPECT_TRUE(output->HeaderDone());
  // The stop was asked for, so the underruns met up to then do not count as a failed play.
  EXPECT_EQ(device->LastPlayError(), 0);
}

TEST_F(AlsaFaultTest, NoteOnAFailingDeviceShowsOneBoxAndTheNextNotePlays) {
  testing::FakeSynth synth;
  synth.renderResult = 5512;
  PlayDriver driver(*output, synth, host);
  PlaySettings settings{1, 0, folder.WriteFile("sr3e.wav", 2000), folder.WriteFile("t.tbn", 10)};
  // Set after the driver is built but before the note, because the note is what opens the device.
  UseFaults("fault_write 3 fault_repeat 0 fault_error EIO");
  driver.PlayNote(220.0f, kStepButtonCs, settings);
  EXPECT_EQ(host.messages, kDeviceErrorBox);
  // The note ended through the done flag and not because the wait ran out.
  EXPECT_FALSE(host.timedOut);

  UseHealthyDevice();
  host.messages.clear();
  // The same driver and device are used again, so nothing of the failed note may linger: no
  // message, no error code and no busy state.
  driver.PlayNote(220.0f, kStepButtonCs, settings);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(device->LastPlayError(), 0);
  EXPECT_EQ(driver.PlayBusy(), 0);
}

}  // namespace
}  // namespace nadavex
