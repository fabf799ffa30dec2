// How quickly a play request reaches the device, and what the wait for the
// end of a play costs the user-interface thread. Needs the library and the
// data files in the program's folder.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "data_files.h"
#include "gamasynth.h"
#include "playback/alsa/alsa_device.h"
#include "playback/audio_output.h"
#include "playback/device_codes.h"
#include "playback/dl/dl_synth_library.h"
#include "playback/heap_memory_blocks.h"
#include "playback/play_driver.h"
#include "support/alsa_test_config.h"
#include "support/condvar_host.h"
#include "support/fake_synth.h"
#include "temp_folder.h"
#include "tuning/play_constants.h"

namespace nadavex {
namespace {

using Clock = std::chrono::steady_clock;
const std::string kBin = NADAVEX_BIN_DIR;
// The veena's tables over the drone of E kattai.
const char* const kTables = data_files::kVeenaTables;
const char* const kDrone = data_files::kDrones[2];

bool DataPresent(benchmark::State& state) {
  for (const char* name : {"libgamasynth.so", kTables, kDrone}) {
    if (!std::filesystem::exists(std::filesystem::path(kBin) / name)) {
      state.SkipWithError((std::string(name) + " is not built in " + kBin).c_str());
      return false;
    }
  }
  return true;
}

PlaySettings NoteSettings() {
  return PlaySettings{GAMASYNTH_INSTRUMENT_VEENA, kDroneVolHalf, kBin + "/" + kDrone,
                      kBin + "/" + kTables};
}

// Passes every call on to another device and notes when a buffer has been
// queued.
class StampingDevice : public AudioDevice {
 public:
  explicit StampingDevice(AudioDevice& inner) : inner_(inner) {}
  uint32_t QueryFormat(const PcmFormat& f) override { return inner_.QueryFormat(f); }
  uint32_t Open(const PcmFormat& f) override { return inner_.Open(f); }
  uint32_t PrepareHeader(BufferHeader& h) override { return inner_.PrepareHeader(h); }
  uint32_t Write(BufferHeader& h) override {
    uint32_t result = inner_.Write(h);
    queuedAt = Clock::now();
    return result;
  }
  void Reset() override { inner_.Reset(); }
  void Close() override { inner_.Close(); }
  Clock::time_point queuedAt;

 private:
  AudioDevice& inner_;
};

// A device that plays every buffer instantly.
class InstantDevice : public AudioDevice {
 public:
  uint32_t QueryFormat(const PcmFormat&) override { return kDeviceOk; }
  uint32_t Open(const PcmFormat&) override { return kDeviceOk; }
  uint32_t PrepareHeader(BufferHeader&) override { return kDeviceOk; }
  uint32_t Write(BufferHeader& h) override {
    h.flags->fetch_or(kHeaderDone);
    return kDeviceOk;
  }
  void Reset() override {}
  void Close() override {}
};

// A device that plays in real time on a thread of its own: it sleeps for the
// buffer's duration at the program's rate, then marks it done and
// wakes the host.
class TimedDevice : public AudioDevice {
 public:
  explicit TimedDevice(WakeCallback wake) : wake_(std::move(wake)) {}
  ~TimedDevice() override { Reset(); }
  uint32_t QueryFormat(const PcmFormat&) override { return kDeviceOk; }
  uint32_t Open(const PcmFormat&) override { return kDeviceOk; }
  uint32_t PrepareHeader(BufferHeader&) override { return kDeviceOk; }
  uint32_t Write(BufferHeader& h) override {
    auto flags = h.flags;
    auto duration =
        std::chrono::microseconds(int64_t{h.bufferLength} / 2 * 1000000 / GAMASYNTH_SAMPLE_RATE);
    player_ = std::thread([this, flags, duration] {
      std::this_thread::sleep_for(duration);
      flags->fetch_or(kHeaderDone);
      wake_();
    });
    return kDeviceOk;
  }
  void Reset() override {
    if (player_.joinable()) player_.join();
  }
  void Close() override {}

 private:
  WakeCallback wake_;
  std::thread player_;
};

// From PlayNote being called to the buffer being queued: both files loaded,
// the script rendered, the device opened, the buffer handed over.
void MeasureQueueLatency(benchmark::State& state, AudioDevice& device, testing::CondVarHost& host,
                         SynthLibrary& synth) {
  StampingDevice stamping(device);
  HeapMemoryBlocks memory;
  AudioOutput output(stamping, memory, host);
  PlayDriver driver(output, synth, host);
  if (output.AllocateBuffers() != 1) {
    state.SkipWithError("no buffers");
    return;
  }
  PlaySettings settings = NoteSettings();
  for (auto _ : state) {
    auto start = Clock::now();
    driver.PlayNote(164.8f, kPlayButtonCs, settings);
    state.SetIterationTime(std::chrono::duration<double>(stamping.queuedAt - start).count());
  }
  if (!host.messages.empty()) state.SkipWithError(host.messages.front().c_str());
}

void BM_QueueLatency_FakeDevice(benchmark::State& state) {
  if (!DataPresent(state)) return;
  testing::CondVarHost host;
  InstantDevice device;
  DlSynthLibrary synth(kBin);
  MeasureQueueLatency(state, device, host, synth);
}
BENCHMARK(BM_QueueLatency_FakeDevice)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The play engine's own share: the same path with a library that loads and
// renders nothing.
void BM_QueueLatency_FakeDeviceFakeLibrary(benchmark::State& state) {
  if (!DataPresent(state)) return;
  testing::CondVarHost host;
  InstantDevice device;
  testing::FakeSynth synth;
  synth.renderResult = 0;
  MeasureQueueLatency(state, device, host, synth);
}
BENCHMARK(BM_QueueLatency_FakeDeviceFakeLibrary)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_QueueLatency_AlsaFileDevice(benchmark::State& state) {
  if (!DataPresent(state)) return;
  testing::TempFolder folder;
  testing::UseAlsaConfig(
      testing::WriteInstantFileConfig(folder.Path().string(), folder.File("out.raw")));
  testing::CondVarHost host;
  AlsaDevice device(host.Waker());
  DlSynthLibrary synth(kBin);
  MeasureQueueLatency(state, device, host, synth);
}
BENCHMARK(BM_QueueLatency_AlsaFileDevice)->UseManualTime()->Unit(benchmark::kMicrosecond);

double CpuSeconds(int who) {
  struct rusage usage {};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU that a 2.5 s tambura play costs while its wait sleeps in the host's
// pump: of the waiting (user-interface) thread, and of the whole process
// (the device's thread included), each as a share of one core over the
// play's wall time.
void MeasureDroneWait(benchmark::State& state, AudioDevice& device, testing::CondVarHost& host) {
  HeapMemoryBlocks memory;
  AudioOutput output(device, memory, host);
  DlSynthLibrary synth(kBin);
  PlayDriver driver(output, synth, host);
  if (output.AllocateBuffers() != 1) {
    state.SkipWithError("no buffers");
    return;
  }
  PlaySettings settings = NoteSettings();
  double wall = 0, thread = 0, process = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    double thread0 = CpuSeconds(RUSAGE_THREAD);
    double process0 = CpuSeconds(RUSAGE_SELF);
    driver.PlayDrone(kTamburaCs, settings);
    thread += CpuSeconds(RUSAGE_THREAD) - thread0;
    process += CpuSeconds(RUSAGE_SELF) - process0;
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    wall += took;
    state.SetIterationTime(took);
  }
  if (!host.messages.empty()) state.SkipWithError(host.messages.front().c_str());
  state.counters["ui_cpu_%"] = wall > 0 ? 100 * thread / wall : 0;
  state.counters["process_cpu_%"] = wall > 0 ? 100 * process / wall : 0;
  state.counters["wakeups"] = benchmark::Counter(host.waits, benchmark::Counter::kAvgIterations);
}

void BM_DroneWait_TimedFakeDevice(benchmark::State& state) {
  if (!DataPresent(state)) return;
  testing::CondVarHost host;
  TimedDevice device(host.Waker());
  MeasureDroneWait(state, device, host);
}
BENCHMARK(BM_DroneWait_TimedFakeDevice)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

#ifdef NADAVEX_PACED_PCM_PLUGIN
void BM_DroneWait_AlsaPacedDevice(benchmark::State& state) {
  if (!DataPresent(state)) return;
  testing::TempFolder folder;
  testing::UseAlsaConfig(testing::WritePacedFileConfig(
      folder.Path().string(), folder.File("out.raw"), NADAVEX_PACED_PCM_PLUGIN));
  testing::CondVarHost host;
  AlsaDevice device(host.Waker());
  MeasureDroneWait(state, device, host);
}
BENCHMARK(BM_DroneWait_AlsaPacedDevice)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace nadavex

BENCHMARK_MAIN();
