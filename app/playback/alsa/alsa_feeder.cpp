#include "alsa_feeder.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "device_codes.h"

namespace nadavex::alsa {
namespace {

using Clock = std::chrono::steady_clock;

// Longest sleep while waiting for room: the PCM's descriptors normally wake
// the thread once a period.
constexpr int kWritePollMs = 100;
// Longest sleep while the last frames play out, so the end is seen promptly.
constexpr snd_pcm_sframes_t kMaxEndPollMs = 20;
// A device that takes no frames for this long has failed.
constexpr auto kStallLimit = std::chrono::seconds(2);
// How long past its expected end a buffer may still report delay before it
// counts as played anyway.
constexpr auto kEndGrace = std::chrono::milliseconds(500);

void MarkDone(const std::shared_ptr<BufferFlags>& flags) {
  if (flags != nullptr) flags->fetch_or(kHeaderDone);
}

}  // namespace

AlsaFeeder::AlsaFeeder(WakeCallback wake, int eventFd)
    : wake_(std::move(wake)), eventFd_(eventFd) {}

std::unique_ptr<AlsaFeeder> AlsaFeeder::Start(const std::string& deviceName,
                                              const PcmFormat& format, WakeCallback wake,
                                              uint32_t* code) {
  *code = kDeviceError;
  int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<AlsaFeeder> feeder(new AlsaFeeder(std::move(wake), fd));
  try {
    feeder->thread_ = std::thread(&AlsaFeeder::Run, feeder.get(), deviceName, format);
  } catch (const std::system_error&) {
    return nullptr;
  }
  {
    std::unique_lock lock(feeder->mutex_);
    feeder->changed_.wait(lock, [&] { return feeder->opened_; });
    *code = feeder->openCode_;
  }
  if (*code != kDeviceOk) return nullptr;  // the thread has ended; the destructor joins it
  return feeder;
}

AlsaFeeder::~AlsaFeeder() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    interrupt_ = true;
  }
  Signal();
  if (thread_.joinable()) thread_.join();
  ::close(eventFd_);
}

void AlsaFeeder::Signal() {
  uint64_t one = 1;
  // Only fails when the counter is saturated, and then a wake-up is pending.
  [[maybe_unused]] ssize_t written = ::write(eventFd_, &one, sizeof one);
}

uint32_t AlsaFeeder::Play(const uint8_t* data, uint32_t bytes, std::shared_ptr<BufferFlags> flags) {
  {
    std::lock_guard lock(mutex_);
    if (exited_) return kDeviceInvalidHandle;
    if (playing_) return kDeviceStillPlaying;
    pending_ =
        Job{data, static_cast<snd_pcm_uframes_t>(bytes / setup_.frameBytes), std::move(flags)};
    hasJob_ = true;
    playing_ = true;
  }
  Signal();
  return kDeviceOk;
}

void AlsaFeeder::Stop() {
  std::unique_lock lock(mutex_);
  if (exited_) return;
  uint64_t target = ++stopsRequested_;
  interrupt_ = true;
  Signal();
  changed_.wait(lock, [&] { return stopsDone_ >= target || exited_; });
}

void AlsaFeeder::Run(std::string deviceName, PcmFormat format) {
  uint32_t code = OpenPcm(deviceName, format, &pcm_, &setup_);
  if (code == kDeviceOk && (setup_.frameBytes == 0 || setup_.rate == 0)) {
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    code = kDeviceBadFormat;
  }
  {
    std::lock_guard lock(mutex_);
    opened_ = true;
    openCode_ = code;
    exited_ = code != kDeviceOk;
  }
  changed_.notify_all();
  if (code != kDeviceOk) return;

  Job job;
  while (NextJob(&job)) {
    // How a play ended matters only to LastError(): it is done either way.
    Feed(job);
    // Dropping ends the sound at once; after a full play nothing is left.
    snd_pcm_drop(pcm_);
    FinishJob(job);
    job = Job{};
  }
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  {
    std::lock_guard lock(mutex_);
    exited_ = true;
    playing_ = false;
  }
  changed_.notify_all();
}

void AlsaFeeder::AcknowledgeStops() {
  stopsDone_ = stopsRequested_;
  if (!closing_) interrupt_ = false;
}

bool AlsaFeeder::NextJob(Job* job) {
  for (;;) {
    std::shared_ptr<BufferFlags> dropped;
    bool take = false;
    bool close = false;
    {
      std::lock_guard lock(mutex_);
      if (stopsRequested_ != stopsDone_ || closing_) {
        // A buffer stopped before it began to play is done all the same.
        if (hasJob_) dropped = std::move(pending_.flags);
        hasJob_ = false;
        playing_ = false;
        AcknowledgeStops();
      }
      close = closing_;
      if (!close && hasJob_) {
        *job = std::move(pending_);
        hasJob_ = false;
        take = true;
      }
      if (dropped != nullptr) MarkDone(dropped);
    }
    changed_.notify_all();
    if (dropped != nullptr && wake_) wake_();
    if (close) return false;
    if (take) return true;
    WaitForEvents(-1, false);
  }
}

void AlsaFeeder::FinishJob(const Job& job) {
  {
    std::lock_guard lock(mutex_);
    MarkDone(job.flags);
    playing_ = false;
    if (stopsRequested_ != stopsDone_) AcknowledgeStops();
  }
  changed_.notify_all();
  if (wake_) wake_();
}

unsigned short AlsaFeeder::WaitForEvents(int timeoutMs, bool withPcm) {
  int pcmCount = withPcm ? snd_pcm_poll_descriptors_count(pcm_) : 0;
  if (pcmCount < 0) pcmCount = 0;
  pollFds_.resize(1 + static_cast<std::size_t>(pcmCount));
  pollFds_[0] = {eventFd_, POLLIN, 0};
  if (pcmCount > 0) {
    int filled = snd_pcm_poll_descriptors(pcm_, &pollFds_[1], static_cast<unsigned>(pcmCount));
    pcmCount = filled > 0 ? filled : 0;
  }
  int ready = ::poll(pollFds_.data(), static_cast<nfds_t>(1 + pcmCount), timeoutMs);
  if (ready <= 0) return 0;
  if ((pollFds_[0].revents & POLLIN) != 0) {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(eventFd_, &count, sizeof count);
  }
  unsigned short revents = 0;
  // Always let the PCM see its events: some plugins must consume them.
  if (pcmCount > 0 && snd_pcm_poll_descriptors_revents(
                          pcm_, &pollFds_[1], static_cast<unsigned>(pcmCount), &revents) < 0) {
    return POLLERR;
  }
  return revents;
}

AlsaFeeder::Outcome AlsaFeeder::Resume() {
  auto start = Clock::now();
  for (;;) {
    int err = snd_pcm_resume(pcm_);
    if (err == 0) return Outcome::kPlayed;
    if (err != -EAGAIN) break;
    // Suspended: try again shortly, but give way to a stop at once.
    if (interrupt_) return Outcome::kInterrupted;
    if (Clock::now() - start > kStallLimit) {
      lastError_ = -ESTRPIPE;
      return Outcome::kFailed;
    }
    WaitForEvents(kWritePollMs, false);
  }
  int err = snd_pcm_prepare(pcm_);
  if (err < 0) {
    lastError_ = err;
    return Outcome::kFailed;
  }
  return Outcome::kPlayed;
}

AlsaFeeder::Outcome AlsaFeeder::Feed(const Job& job) {
  lastError_ = 0;
  if (job.frames == 0 || job.data == nullptr) return Outcome::kPlayed;
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) {
    int err = snd_pcm_prepare(pcm_);
    if (err < 0) {
      lastError_ = err;
      return Outcome::kFailed;
    }
  }
  snd_pcm_uframes_t offset = 0;
  auto lastProgress = Clock::now();
  while (offset < job.frames) {
    if (interrupt_) return Outcome::kInterrupted;
    snd_pcm_sframes_t written =
        snd_pcm_writei(pcm_, job.data + offset * setup_.frameBytes, job.frames - offset);
    if (written > 0) {
      offset += static_cast<snd_pcm_uframes_t>(written);
      lastProgress = Clock::now();
      continue;
    }
    bool wait = written == 0 || written == -EAGAIN;
    if (written == -EPIPE) {
      int err = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
      if (err < 0) {
        lastError_ = err;
        return Outcome::kFailed;
      }
    } else if (written == -ESTRPIPE) {
      Outcome resumed = Resume();
      if (resumed != Outcome::kPlayed) return resumed;
    } else if (!wait) {
      lastError_ = static_cast<int>(written);
      return Outcome::kFailed;
    }
    if (Clock::now() - lastProgress > kStallLimit) {
      lastError_ = -ETIMEDOUT;
      return Outcome::kFailed;
    }
    if (wait && (WaitForEvents(kWritePollMs, true) & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      lastError_ = -EIO;
      return Outcome::kFailed;
    }
  }
  // A buffer shorter than the start threshold has not started by itself.
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) {
    int err = snd_pcm_start(pcm_);
    if (err < 0) {
      lastError_ = err;
      return Outcome::kFailed;
    }
  }
  return WaitUntilPlayedOut();
}

AlsaFeeder::Outcome AlsaFeeder::WaitUntilPlayedOut() {
  std::optional<Clock::time_point> deadline;
  for (;;) {
    if (interrupt_) return Outcome::kInterrupted;
    // An underrun after the last write means everything has been played.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_XRUN) return Outcome::kPlayed;
    snd_pcm_sframes_t delay = 0;
    int err = snd_pcm_delay(pcm_, &delay);
    if (err == -EPIPE) return Outcome::kPlayed;
    if (err == -ESTRPIPE) {
      Outcome resumed = Resume();
      if (resumed != Outcome::kPlayed) return resumed;
      continue;
    }
    if (err < 0) {
      lastError_ = err;
      return Outcome::kFailed;
    }
    if (delay <= 0) return Outcome::kPlayed;
    auto now = Clock::now();
    if (!deadline) {
      deadline = now + std::chrono::microseconds(delay * 1000000 / setup_.rate) + kEndGrace;
    } else if (now > *deadline) {
      return Outcome::kPlayed;
    }
    snd_pcm_sframes_t ms = (delay * 1000 + setup_.rate - 1) / setup_.rate;
    WaitForEvents(static_cast<int>(std::clamp<snd_pcm_sframes_t>(ms, 1, kMaxEndPollMs)), false);
  }
}

}  // namespace nadavex::alsa
