#pragma once

#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "playback/alsa/alsa_pcm_setup.h"

namespace nadavex::alsa {

// How one play on the PCM ended.
enum class PlayEnd { kPlayed, kInterrupted, kFailed };

// Plays one buffer on an open PCM, on the thread that owns the PCM. It writes
// non-blocking and sleeps in poll on the PCM's descriptors plus `wakeFd`, so
// that a stop (`interrupt` set, then `wakeFd` written) is seen at once. It
// takes the end of the sound from snd_pcm_delay, never snd_pcm_drain, which
// can hang for seconds.
//
// Every error of a play goes through one handler: an underrun or a suspend
// is recovered from, waiting longer for the device before each further try,
// and ends the play when it comes back a few times in a row with no frame
// taken in between; a device that takes nothing for 2 s has failed; any
// other error ends the play at once. No error makes it spin or hang.
//
// Each time a call into libasound has come back it stores the time (of
// Clock, in its ticks) in `alive`, so that another thread can tell a play
// that is stuck inside libasound from one that waits for the device.
class PcmWriter {
 public:
  using Clock = std::chrono::steady_clock;

  PcmWriter(snd_pcm_t* pcm, const PcmSetup& setup, int wakeFd, const std::atomic<bool>& interrupt,
            std::atomic<Clock::rep>& alive);

  // Plays `frames` frames from `data` until they have played, a stop, or a
  // failure whose error LastError() then gives.
  PlayEnd Play(const uint8_t* data, snd_pcm_uframes_t frames);
  // The ALSA error that ended the last play early, or 0.
  int LastError() const { return lastError_; }

  // Waits up to `timeoutMs` (-1: no limit) for `wakeFd`, and with `withPcm`
  // for room in the PCM as well. Returns the PCM's events (POLLOUT, POLLERR).
  unsigned short WaitForEvents(int timeoutMs, bool withPcm);

 private:
  void Beat() { alive_.store(Clock::now().time_since_epoch().count()); }
  std::optional<PlayEnd> Handle(int err);
  std::optional<PlayEnd> Recover(int err);
  PlayEnd WaitUntilPlayedOut();
  PlayEnd Fail(int err);
  // Sleeps `ms` unless a stop comes first: false on a stop.
  bool Sleep(int ms);
  // The error that the state of a PCM reporting POLLERR stands for.
  int ErrorOfState();

  snd_pcm_t* pcm_;
  PcmSetup setup_;
  int wakeFd_;
  const std::atomic<bool>& interrupt_;
  std::atomic<Clock::rep>& alive_;
  std::vector<struct pollfd> pollFds_;
  int lastError_ = 0;
  int recoveriesInARow_ = 0;
  Clock::time_point lastProgress_{};
};

}  // namespace nadavex::alsa
