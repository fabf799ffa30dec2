#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "playback/audio_device.h"
#include "playback/wave_records.h"

namespace nadavex::alsa {

class PcmWriter;

// The thread that owns one open PCM from its open to its close: no other
// thread calls snd_pcm_* on it (it plays through a PcmWriter). The
// user-interface thread only hands it a buffer, asks it to stop, and joins
// it. Every play ends with its buffer marked done and the host woken, also
// on a device error.
//
// Each wait for the thread has a deadline: a thread stuck inside libasound
// is abandoned (detached, its buffer marked done), so that the program stays
// usable. An abandoned thread plays from its own copy of the samples, never
// calls the host again, and closes its PCM if the call ever returns. A
// watchdog thread ends a play whose thread has been stuck for 3 s as failed,
// so that the play's wait ends without a stop.
class AlsaFeeder {
 public:
  using Samples = std::shared_ptr<std::vector<uint8_t>>;

  // Starts the thread, which opens `deviceName`; *code is the open result.
  // Returns the feeder when that is 0, otherwise null (the thread has ended
  // or been abandoned). Played buffers are copied into `samples` first.
  static std::unique_ptr<AlsaFeeder> Start(const std::string& deviceName, const PcmFormat& format,
                                           WakeCallback wake, Samples samples, uint32_t* code);
  AlsaFeeder(const AlsaFeeder&) = delete;
  AlsaFeeder& operator=(const AlsaFeeder&) = delete;
  // Close() unless it has run.
  ~AlsaFeeder();

  // Starts playing `bytes` bytes from `data`; *flags gets kHeaderDone at the
  // end. 0, or kDeviceStillPlaying when a buffer is already queued.
  uint32_t Play(const uint8_t* data, uint32_t bytes, std::shared_ptr<BufferFlags> flags);
  // Stops output at once; when it returns the thread no longer reads the
  // buffer and its flags are marked done. False when the thread did not
  // answer in time and has been abandoned.
  bool Stop();
  // Stops any play, closes the PCM and joins the thread: false when it was
  // abandoned instead.
  bool Close();

  // The ALSA error that ended the last play early, or 0.
  int LastError() const;

 private:
  struct Channel;
  struct Job;

  explicit AlsaFeeder(std::shared_ptr<Channel> channel);
  static void Run(const std::shared_ptr<Channel>& channel, const std::string& deviceName,
                  PcmFormat format);
  // Blocks until a request: a job to play, or false when closing. A job
  // stopped before it began to play is marked done all the same.
  static bool NextJob(Channel& channel, PcmWriter& writer, Job* job);
  static void FinishJob(Channel& channel, int error);
  static void Watch(const std::shared_ptr<Channel>& channel);
  void Abandon();

  std::shared_ptr<Channel> channel_;
  std::thread thread_;
  std::thread watchdog_;
  bool closed_ = false;
};

}  // namespace nadavex::alsa
