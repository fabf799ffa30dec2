#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "alsa_pcm_setup.h"
#include "audio_device.h"
#include "wave_records.h"

namespace nadavex::alsa {

// The thread that owns one open PCM from its open to its close: no other
// thread calls snd_pcm_* on it. The user-interface thread only hands it a
// buffer, asks it to stop, and joins it. It writes non-blocking, waiting in
// poll on the PCM's descriptors plus an eventfd that carries the requests,
// and takes the end of the sound from snd_pcm_delay (never snd_pcm_drain,
// which can hang for seconds). Every play ends with its buffer marked done
// and the host woken, also on a device error.
class AlsaFeeder {
 public:
  // Starts the thread, which opens `deviceName`; *code is the open result.
  // Returns the feeder when that is 0, otherwise null (the thread has ended).
  static std::unique_ptr<AlsaFeeder> Start(const std::string& deviceName, const PcmFormat& format,
                                           WakeCallback wake, uint32_t* code);
  AlsaFeeder(const AlsaFeeder&) = delete;
  AlsaFeeder& operator=(const AlsaFeeder&) = delete;
  // Stops any play, closes the PCM and joins the thread.
  ~AlsaFeeder();

  // Starts playing `bytes` bytes from `data`; *flags gets kHeaderDone at the
  // end. 0, or kDeviceStillPlaying when a buffer is already queued.
  uint32_t Play(const uint8_t* data, uint32_t bytes, std::shared_ptr<BufferFlags> flags);
  // Stops output at once; when it returns the thread no longer reads the
  // buffer and its flags are marked done.
  void Stop();

  // The ALSA error that ended the last play early, or 0.
  int LastError() const { return lastError_.load(); }

 private:
  enum class Outcome { kPlayed, kInterrupted, kFailed };
  struct Job {
    const uint8_t* data = nullptr;
    snd_pcm_uframes_t frames = 0;
    std::shared_ptr<BufferFlags> flags;
  };

  AlsaFeeder(WakeCallback wake, int eventFd);
  void Run(std::string deviceName, PcmFormat format);
  // Blocks until a request: a job to play, or false when closing.
  bool NextJob(Job* job);
  void AcknowledgeStops();
  void FinishJob(const Job& job);
  Outcome Feed(const Job& job);
  Outcome WaitUntilPlayedOut();
  Outcome Resume();
  // Waits up to `timeoutMs` for the eventfd, and with `withPcm` for room in
  // the PCM as well. Returns the PCM's events (POLLOUT, POLLERR ...).
  unsigned short WaitForEvents(int timeoutMs, bool withPcm);
  void Signal();

  WakeCallback wake_;
  int eventFd_;
  snd_pcm_t* pcm_ = nullptr;
  PcmSetup setup_{};
  std::vector<struct pollfd> pollFds_;
  std::thread thread_;
  std::atomic<bool> interrupt_{false};
  std::atomic<int> lastError_{0};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool opened_ = false;
  uint32_t openCode_ = 0;
  bool exited_ = false;
  bool closing_ = false;
  bool hasJob_ = false;
  bool playing_ = false;
  Job pending_{};
  uint64_t stopsRequested_ = 0;
  uint64_t stopsDone_ = 0;
};

}  // namespace nadavex::alsa
