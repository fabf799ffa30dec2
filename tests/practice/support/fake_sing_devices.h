#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "playback/audio_device_catalogue.h"
#include "playback/capture_device.h"
#include "playback/first_sample_stamp.h"
#include "playback/stream_output.h"
#include "practice/sing/drone_source.h"

namespace nadavex::testing {

using namespace std::chrono_literals;

// The room a fake microphone and a fake output share for one take: one
// clock for both, and a singer who sings with what the output plays. The
// clock is the microphone's and runs as fast as it is read: a sample taken
// at t is read `captureDelay` later. The singer's first sample is taken
// the moment the output's first sample is heard. Before the output has
// begun the microphone runs a little way ahead at most, as a window starts
// the drone just after the microphone.
class FakeRoom {
 public:
  explicit FakeRoom(double captureDelay = 0.0, unsigned rate = 44100)
      : captureDelay_(captureDelay), rate_(rate) {}

  // The output's first block came: it is heard `startSeconds` later (a
  // slow start: the device plays once its buffer has filled) and
  // `delaySeconds` after that (the device's own delay).
  void OutputBegins(double startSeconds, double delaySeconds) {
    std::lock_guard lock(mutex_);
    if (!heardAt_) heardAt_ = now_ + startSeconds + delaySeconds;
  }
  std::optional<double> HeardAt() const {
    std::lock_guard lock(mutex_);
    return heardAt_;
  }
  // The microphone hands out `frames` from sample `first` on, of the song
  // sung from the output's first sample: 0 frames while it waits for the
  // output.
  std::size_t Take(const std::vector<std::int16_t>& song, std::size_t first, std::int16_t* out,
                   std::size_t frames) {
    std::lock_guard lock(mutex_);
    const double end = static_cast<double>(first + frames) / rate_ + captureDelay_;
    if (!heardAt_ && end > kAheadSeconds) return 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double taken = static_cast<double>(first + i) / rate_;
      const double into = heardAt_ ? (taken - *heardAt_) * rate_ : -1.0;
      const auto k = static_cast<std::size_t>(std::llround(std::max(0.0, into)));
      out[i] = into >= -0.5 && k < song.size() ? song[k] : std::int16_t{0};
    }
    now_ = end;
    return frames;
  }

 private:
  static constexpr double kAheadSeconds = 0.3;
  const double captureDelay_;
  const unsigned rate_;
  mutable std::mutex mutex_;
  double now_ = 0.0;
  std::optional<double> heardAt_;
};

// A microphone that hands out a prepared signal, with one overrun after
// `overrunAfter` samples, and then is lost (or gives nothing, if
// `loseAtEnd` is false).
class FakeCapture : public CaptureDevice {
 public:
  std::vector<std::int16_t> samples;
  std::size_t overrunAfter = SIZE_MAX;
  bool loseAtEnd = true;
  std::string openError;
  bool realTime = false;  // hands out samples no faster than a microphone
  // Holds each sample this long before handing it out.
  double delaySeconds = 0.0;
  // In a room, `samples` are the song sung there with the output, from the
  // output's first sample on, and the room's clock stamps them.
  FakeRoom* room = nullptr;
  std::string device = "default";
  int opens = 0, closes = 0;
  // Reads after the signal ran out: the session has analysed all of it.
  std::atomic<int> readsPastTheEnd{0};

  void UseDevice(const std::string& name) override { device = name; }
  std::string Open(unsigned) override {
    ++opens;
    first_.Reset();
    stamped_ = false;
    return openError;
  }
  std::optional<double> FirstSampleTakenAt() const override {
    if (room) return 0.0;
    return first_.Get();
  }
  CaptureRead Read(std::int16_t* out, std::size_t frames) override {
    CaptureRead r;
    if (room) {
      r.frames = room->Take(samples, next_, out, std::min<std::size_t>(frames, 512));
      if (r.frames == 0) std::this_thread::sleep_for(1ms);
      next_ += r.frames;
      return r;
    }
    // The first samples handed out were taken `delaySeconds` before.
    if (!stamped_) {
      stamped_ = true;
      first_.Note(SteadySeconds(), delaySeconds * 44100, 44100);
    }
    if (next_ >= overrunAfter) {
      overrunAfter = SIZE_MAX;
      r.status = CaptureStatus::kRecovered;
      return r;
    }
    if (next_ >= samples.size()) {
      ++readsPastTheEnd;
      if (loseAtEnd) {
        r.status = CaptureStatus::kLost;
        r.error = "The microphone \"fake\" was lost: the device is gone.";
      } else {
        std::this_thread::sleep_for(1ms);
      }
      return r;
    }
    r.frames = std::min({frames, samples.size() - next_, overrunAfter - next_});
    if (realTime)
      std::this_thread::sleep_for(std::chrono::microseconds(r.frames * 1000000 / 44100));
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(next_), r.frames, out);
    next_ += r.frames;
    return r;
  }
  void Close() override { ++closes; }

 private:
  std::size_t next_ = 0;  // read by the session's thread only
  bool stamped_ = false;
  FirstSampleStamp first_;
};

// An output that keeps what it is given, and fails after `failAfter`.
class FakeOutput : public StreamOutput {
 public:
  std::string openError;
  std::size_t failAfter = SIZE_MAX;
  bool realTime = false;  // takes samples no faster than a sound card at 11025 Hz
  // The first sample is heard this long after the first block came (a slow
  // start, as a device that plays once its buffer has filled) ...
  double startSeconds = 0.0;
  // ... and this long after that (the device's own delay).
  double delaySeconds = 0.0;
  // In a room, its clock stamps the first sample heard.
  FakeRoom* room = nullptr;
  std::string device = "default";
  // Counted on the thread that opens and on the one that closes.
  std::atomic<int> opens{0}, closes{0};

  void UseDevice(const std::string& name) override { device = name; }
  std::string Open(unsigned) override {
    ++opens;
    std::lock_guard lock(mutex_);
    begun_ = false;
    heard_.Reset();
    return openError;
  }
  std::optional<double> FirstSampleHeardAt() const override {
    if (room) return room->HeardAt();
    return heard_.Get();
  }
  bool Write(const std::int16_t* samples, std::size_t count) override {
    {
      std::lock_guard lock(mutex_);
      if (written_.size() >= failAfter) return false;
      if (!begun_) {
        begun_ = true;
        if (room) {
          room->OutputBegins(startSeconds, delaySeconds);
        } else {
          heard_.Note(SteadySeconds(), -(startSeconds + delaySeconds) * 11025, 11025);
        }
      }
      written_.insert(written_.end(), samples, samples + count);
    }
    std::this_thread::sleep_for(realTime ? std::chrono::microseconds(count * 1000000 / 11025)
                                         : std::chrono::microseconds(1000));
    return true;
  }
  std::string LostMessage() const override {
    return "The drone's output \"fake\" was lost: the device is gone.";
  }
  void Close() override { ++closes; }
  std::vector<std::int16_t> Written() const {
    std::lock_guard lock(mutex_);
    return written_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> written_;
  bool begun_ = false;
  FirstSampleStamp heard_;
};

// A sound system with a microphone and a speaker beside "default".
class FakeDeviceCatalogue : public AudioDeviceCatalogue {
 public:
  std::vector<AudioDeviceEntry> capture{{"default", ""}, {"usbmic", "USB microphone"}};
  std::vector<AudioDeviceEntry> playback{{"default", ""}, {"speakers", "Speakers"}};
  std::optional<DeviceOverride> captureOverride;
  std::optional<DeviceOverride> playbackOverride;

  std::vector<AudioDeviceEntry> CaptureDevices() const override { return capture; }
  std::vector<AudioDeviceEntry> PlaybackDevices() const override { return playback; }
  std::optional<DeviceOverride> CaptureOverride() const override { return captureOverride; }
  std::optional<DeviceOverride> PlaybackOverride() const override { return playbackOverride; }
};

// A drone of one constant value.
class ConstantDrone : public sing::DroneSource {
 public:
  void Render(std::int16_t* out, std::size_t count) override { std::fill_n(out, count, 10000); }
};

}  // namespace nadavex::testing
