#include "playback/alsa/alsa_pcm_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace nadavex::alsa {
namespace {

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
// Underruns and suspends recovered from in a row, with no frame taken in
// between, before the device counts as failed.
constexpr int kMaxRecoveriesInARow = 4;
// The wait before the second recovery in a row is one period (at least this
// long); each further one doubles it.
constexpr int kMinBackoffMs = 10;

}  // namespace

PcmWriter::PcmWriter(snd_pcm_t* pcm, const PcmSetup& setup, int wakeFd,
                     const std::atomic<bool>& interrupt, std::atomic<Clock::rep>& alive)
    : pcm_(pcm), setup_(setup), wakeFd_(wakeFd), interrupt_(interrupt), alive_(alive) {}

unsigned short PcmWriter::WaitForEvents(int timeoutMs, bool withPcm) {
  int pcmCount = withPcm ? snd_pcm_poll_descriptors_count(pcm_) : 0;
  if (pcmCount < 0) pcmCount = 0;
  pollFds_.resize(1 + static_cast<std::size_t>(pcmCount));
  pollFds_[0] = {wakeFd_, POLLIN, 0};
  if (pcmCount > 0) {
    int filled = snd_pcm_poll_descriptors(pcm_, &pollFds_[1], static_cast<unsigned>(pcmCount));
    pcmCount = filled > 0 ? filled : 0;
  }
  int ready =
      ::poll(pollFds_.data(), static_cast<nfds_t>(1) + static_cast<nfds_t>(pcmCount), timeoutMs);
  Beat();
  if (ready <= 0) return 0;
  if ((pollFds_[0].revents & POLLIN) != 0) {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(wakeFd_, &count, sizeof count);
  }
  unsigned short revents = 0;
  // Always let the PCM see its events: some plugins must consume them.
  if (pcmCount > 0 && snd_pcm_poll_descriptors_revents(
                          pcm_, &pollFds_[1], static_cast<unsigned>(pcmCount), &revents) < 0) {
    return POLLERR;
  }
  return revents;
}

bool PcmWriter::Sleep(int ms) {
  auto until = Clock::now() + std::chrono::milliseconds(ms);
  // The wake descriptor also carries requests that are not stops.
  while (!interrupt_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return true;
    WaitForEvents(static_cast<int>(left.count()), false);
  }
  return false;
}

PlayEnd PcmWriter::Fail(int err) {
  lastError_ = err < 0 ? err : -EIO;
  return PlayEnd::kFailed;
}

int PcmWriter::ErrorOfState() {
  switch (snd_pcm_state(pcm_)) {
    case SND_PCM_STATE_XRUN:
      return -EPIPE;
    case SND_PCM_STATE_SUSPENDED:
      return -ESTRPIPE;
    case SND_PCM_STATE_DISCONNECTED:
      return -ENODEV;
    default:
      return -EIO;
  }
}

std::optional<PlayEnd> PcmWriter::Handle(int err) {
  if (interrupt_) return PlayEnd::kInterrupted;
  if (err == 0 || err == -EAGAIN) {
    // No room yet: wait for the device, which must take frames again soon.
    if (Clock::now() - lastProgress_ > kStallLimit) return Fail(-ETIMEDOUT);
    unsigned short events = WaitForEvents(kWritePollMs, true);
    if ((events & (POLLERR | POLLHUP | POLLNVAL)) == 0) return std::nullopt;
    err = ErrorOfState();
  }
  if (err == -EPIPE || err == -ESTRPIPE) return Recover(err);
  return Fail(err);
}

std::optional<PlayEnd> PcmWriter::Recover(int err) {
  if (Clock::now() - lastProgress_ > kStallLimit || recoveriesInARow_ >= kMaxRecoveriesInARow) {
    return Fail(err);
  }
  if (recoveriesInARow_ > 0) {
    int periodMs = static_cast<int>(setup_.periodFrames * 1000 / std::max(setup_.rate, 1u));
    if (!Sleep(std::max(periodMs, kMinBackoffMs) << (recoveriesInARow_ - 1))) {
      return PlayEnd::kInterrupted;
    }
  }
  if (err == -ESTRPIPE) {
    int resumed = snd_pcm_resume(pcm_);
    // Not yet resumable: try again shortly; the stall limit bounds the wait.
    if (resumed == -EAGAIN) {
      return Sleep(kWritePollMs) ? std::nullopt : std::optional(PlayEnd::kInterrupted);
    }
    if (resumed == 0) {
      ++recoveriesInARow_;
      return std::nullopt;
    }
    // A device that cannot resume starts afresh.
  }
  int prepared = snd_pcm_prepare(pcm_);
  if (prepared < 0) return Fail(prepared);
  ++recoveriesInARow_;
  return std::nullopt;
}

PlayEnd PcmWriter::Play(const uint8_t* data, snd_pcm_uframes_t frames) {
  lastError_ = 0;
  recoveriesInARow_ = 0;
  lastProgress_ = Clock::now();
  if (frames == 0 || data == nullptr) return PlayEnd::kPlayed;
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) {
    int err = snd_pcm_prepare(pcm_);
    if (err < 0) return Fail(err);
  }
  snd_pcm_uframes_t offset = 0;
  while (offset < frames) {
    if (interrupt_) return PlayEnd::kInterrupted;
    snd_pcm_sframes_t written =
        snd_pcm_writei(pcm_, data + offset * setup_.frameBytes, frames - offset);
    Beat();
    if (written > 0) {
      offset += static_cast<snd_pcm_uframes_t>(written);
      lastProgress_ = Clock::now();
      recoveriesInARow_ = 0;
      continue;
    }
    if (auto end = Handle(static_cast<int>(written))) return *end;
  }
  // A buffer shorter than the start threshold has not started by itself.
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) {
    int err = snd_pcm_start(pcm_);
    if (err < 0) {
      if (auto end = Handle(err)) return *end;
    }
  }
  return WaitUntilPlayedOut();
}

PlayEnd PcmWriter::WaitUntilPlayedOut() {
  std::optional<Clock::time_point> deadline;
  for (;;) {
    if (interrupt_) return PlayEnd::kInterrupted;
    // An underrun after the last write means everything has been played.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_XRUN) return PlayEnd::kPlayed;
    snd_pcm_sframes_t delay = 0;
    int err = snd_pcm_delay(pcm_, &delay);
    Beat();
    if (err == -EPIPE) return PlayEnd::kPlayed;
    if (err < 0) {
      if (auto end = Handle(err)) return *end;
      continue;
    }
    if (delay <= 0) return PlayEnd::kPlayed;
    auto now = Clock::now();
    if (!deadline) {
      deadline = now + std::chrono::microseconds(delay * 1000000 / setup_.rate) + kEndGrace;
    } else if (now > *deadline) {
      return PlayEnd::kPlayed;
    }
    snd_pcm_sframes_t ms = (delay * 1000 + setup_.rate - 1) / setup_.rate;
    WaitForEvents(static_cast<int>(std::clamp<snd_pcm_sframes_t>(ms, 1, kMaxEndPollMs)), false);
  }
}

}  // namespace nadavex::alsa
