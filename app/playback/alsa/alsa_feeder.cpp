#include "playback/alsa/alsa_feeder.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include "playback/alsa/alsa_pcm_setup.h"
#include "playback/alsa/alsa_pcm_writer.h"
#include "playback/device_codes.h"

namespace nadavex::alsa {
namespace {

// How long a stop or a close waits for the thread before abandoning it.
constexpr auto kStopDeadline = std::chrono::seconds(1);
// How long the open may take; a sound server that does not answer by then
// counts as a failed device.
constexpr auto kOpenDeadline = std::chrono::seconds(5);
// A play whose thread has not come back from libasound for this long is
// stuck there; the thread waits for the device in slices of 100 ms at most.
constexpr auto kHangLimit = std::chrono::seconds(3);
// How often the watchdog looks while a buffer plays.
constexpr auto kWatchPeriod = std::chrono::milliseconds(250);

void MarkDone(const std::shared_ptr<BufferFlags>& flags) {
  if (flags != nullptr) flags->fetch_or(kHeaderDone);
}

}  // namespace

// What the user-interface thread and the feeder thread share. The thread
// holds it as long as it runs, so an abandoned thread never outlives it.
struct AlsaFeeder::Channel {
  Channel(WakeCallback w, int fd, Samples s)
      : wake(std::move(w)), eventFd(fd), samples(std::move(s)) {}
  ~Channel() { ::close(eventFd); }

  void Signal() {
    uint64_t one = 1;
    // Only fails when the counter is saturated, and then a wake-up is pending.
    [[maybe_unused]] ssize_t written = ::write(eventFd, &one, sizeof one);
  }
  // With `mutex` held, so that an abandonment cannot slip in between.
  void WakeHost() {
    if (!abandoned && wake) wake();
  }
  void AcknowledgeStops() {
    stopsDone = stopsRequested;
    if (!closing) interrupt = false;
  }

  const WakeCallback wake;
  const int eventFd;
  const Samples samples;
  std::atomic<bool> interrupt{false};
  std::atomic<int> lastError{0};
  std::atomic<PcmWriter::Clock::rep> alive{0};

  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false;
  uint32_t openCode = kDeviceError;
  bool exited = false;
  bool closing = false;
  bool abandoned = false;
  // The watchdog has ended the play that the thread is stuck in.
  bool hung = false;
  bool hasJob = false;
  bool playing = false;
  snd_pcm_uframes_t pendingFrames = 0;
  std::shared_ptr<BufferFlags> pendingFlags;
  std::shared_ptr<BufferFlags> activeFlags;
  std::size_t frameBytes = 0;
  uint64_t stopsRequested = 0;
  uint64_t stopsDone = 0;
};

struct AlsaFeeder::Job {
  const uint8_t* data = nullptr;
  snd_pcm_uframes_t frames = 0;
};

AlsaFeeder::AlsaFeeder(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

std::unique_ptr<AlsaFeeder> AlsaFeeder::Start(const std::string& deviceName,
                                              const PcmFormat& format, WakeCallback wake,
                                              Samples samples, uint32_t* code) {
  *code = kDeviceError;
  if (samples == nullptr) return nullptr;
  int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return nullptr;
  auto channel = std::make_shared<Channel>(std::move(wake), fd, std::move(samples));
  std::unique_ptr<AlsaFeeder> feeder(new AlsaFeeder(channel));
  try {
    feeder->thread_ = std::thread(&AlsaFeeder::Run, channel, deviceName, format);
  } catch (const std::system_error&) {
    return nullptr;
  }
  {
    std::unique_lock lock(channel->mutex);
    if (!channel->changed.wait_for(lock, kOpenDeadline, [&] { return channel->opened; })) {
      lock.unlock();
      feeder->Abandon();
      return nullptr;
    }
    *code = channel->openCode;
  }
  if (*code != kDeviceOk) return nullptr;  // the thread has ended; the destructor joins it
  try {
    feeder->watchdog_ = std::thread(&AlsaFeeder::Watch, channel);
  } catch (const std::system_error&) {
    *code = kDeviceError;
    return nullptr;
  }
  return feeder;
}

AlsaFeeder::~AlsaFeeder() {
  if (!closed_) Close();
}

int AlsaFeeder::LastError() const {
  return channel_->lastError.load();
}

void AlsaFeeder::Abandon() {
  {
    std::lock_guard lock(channel_->mutex);
    channel_->abandoned = true;
    channel_->closing = true;
    channel_->interrupt = true;
    // Nothing will wait for these any more, and the thread may never get
    // to mark them.
    MarkDone(channel_->pendingFlags);
    MarkDone(channel_->activeFlags);
    channel_->hasJob = false;
    channel_->playing = false;
  }
  channel_->Signal();
  channel_->changed.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  if (thread_.joinable()) thread_.detach();
  closed_ = true;
}

bool AlsaFeeder::Close() {
  if (closed_) return !channel_->abandoned;
  bool ended = false;
  {
    std::unique_lock lock(channel_->mutex);
    channel_->closing = true;
    channel_->interrupt = true;
    channel_->Signal();
    channel_->changed.notify_all();
    channel_->changed.wait_for(lock, kStopDeadline,
                               [&] { return channel_->exited || channel_->hung; });
    ended = channel_->exited;
  }
  if (!ended) {
    Abandon();
    return false;
  }
  if (watchdog_.joinable()) watchdog_.join();
  if (thread_.joinable()) thread_.join();
  closed_ = true;
  return true;
}

uint32_t AlsaFeeder::Play(const uint8_t* data, uint32_t bytes, std::shared_ptr<BufferFlags> flags) {
  {
    std::lock_guard lock(channel_->mutex);
    if (channel_->exited || channel_->closing) return kDeviceInvalidHandle;
    if (channel_->playing) return kDeviceStillPlaying;
    std::vector<uint8_t>& samples = *channel_->samples;
    // The thread is idle: nothing reads the copy now.
    if (samples.size() < bytes) samples.resize(bytes);
    if (bytes > 0) std::memcpy(samples.data(), data, bytes);
    channel_->pendingFrames = static_cast<snd_pcm_uframes_t>(bytes / channel_->frameBytes);
    channel_->pendingFlags = std::move(flags);
    channel_->hasJob = true;
    channel_->playing = true;
  }
  channel_->Signal();
  return kDeviceOk;
}

bool AlsaFeeder::Stop() {
  if (closed_) return !channel_->abandoned;
  {
    std::unique_lock lock(channel_->mutex);
    if (channel_->exited) return true;
    uint64_t target = ++channel_->stopsRequested;
    channel_->interrupt = true;
    channel_->Signal();
    auto stopped = [&] { return channel_->stopsDone >= target || channel_->exited; };
    // A play that the watchdog found stuck is abandoned at once.
    channel_->changed.wait_for(lock, kStopDeadline, [&] { return stopped() || channel_->hung; });
    if (stopped()) return true;
  }
  Abandon();
  return false;
}

bool AlsaFeeder::NextJob(Channel& channel, PcmWriter& writer, Job* job) {
  for (;;) {
    bool take = false;
    bool close = false;
    {
      std::lock_guard lock(channel.mutex);
      if (channel.stopsRequested != channel.stopsDone || channel.closing) {
        if (channel.hasJob) {
          MarkDone(channel.pendingFlags);
          channel.pendingFlags.reset();
          channel.WakeHost();
        }
        channel.hasJob = false;
        channel.playing = false;
        channel.AcknowledgeStops();
      }
      close = channel.closing;
      if (!close && channel.hasJob) {
        job->data = channel.samples->data();
        job->frames = channel.pendingFrames;
        channel.activeFlags = std::move(channel.pendingFlags);
        channel.alive = PcmWriter::Clock::now().time_since_epoch().count();
        channel.hasJob = false;
        take = true;
      }
    }
    channel.changed.notify_all();
    if (close) return false;
    if (take) return true;
    writer.WaitForEvents(-1, false);
  }
}

void AlsaFeeder::FinishJob(Channel& channel, int error) {
  {
    std::lock_guard lock(channel.mutex);
    // A play the watchdog has ended stays failed, whatever the thread found.
    if (!channel.hung) channel.lastError = error;
    MarkDone(channel.activeFlags);
    channel.activeFlags.reset();
    channel.playing = false;
    if (channel.stopsRequested != channel.stopsDone) channel.AcknowledgeStops();
    channel.WakeHost();
  }
  channel.changed.notify_all();
}

void AlsaFeeder::Watch(const std::shared_ptr<Channel>& channel) {
  std::unique_lock lock(channel->mutex);
  while (!channel->closing) {
    channel->changed.wait_for(lock, kWatchPeriod);
    if (channel->closing || channel->hung || channel->activeFlags == nullptr) continue;
    auto silent = PcmWriter::Clock::now().time_since_epoch().count() - channel->alive.load();
    if (PcmWriter::Clock::duration(silent) < kHangLimit) continue;
    // End the play as failed, so that its wait ends and the next stop
    // abandons the thread without waiting for it.
    channel->hung = true;
    channel->lastError = -ETIMEDOUT;
    MarkDone(channel->activeFlags);
    channel->WakeHost();
    channel->changed.notify_all();
  }
}

void AlsaFeeder::Run(const std::shared_ptr<Channel>& channel, const std::string& deviceName,
                     PcmFormat format) {
  snd_pcm_t* pcm = nullptr;
  PcmSetup setup{};
  uint32_t code = OpenPcm(deviceName, format, &pcm, &setup);
  if (code == kDeviceOk && (setup.frameBytes == 0 || setup.rate == 0)) {
    snd_pcm_close(pcm);
    pcm = nullptr;
    code = kDeviceBadFormat;
  }
  {
    std::lock_guard lock(channel->mutex);
    channel->opened = true;
    channel->openCode = code;
    channel->frameBytes = setup.frameBytes;
    channel->exited = code != kDeviceOk;
  }
  channel->changed.notify_all();
  if (code != kDeviceOk) return;

  PcmWriter writer(pcm, setup, channel->eventFd, channel->interrupt, channel->alive);
  Job job;
  while (NextJob(*channel, writer, &job)) {
    // How a play ended matters only to LastError(): it is done either way.
    writer.Play(job.data, job.frames);
    // Dropping ends the sound at once; after a full play nothing is left.
    snd_pcm_drop(pcm);
    FinishJob(*channel, writer.LastError());
    job = Job{};
  }
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  {
    std::lock_guard lock(channel->mutex);
    channel->exited = true;
    channel->playing = false;
  }
  channel->changed.notify_all();
}

}  // namespace nadavex::alsa
