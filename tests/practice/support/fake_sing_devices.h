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

#include "audio_device_catalogue.h"
#include "capture_device.h"
#include "drone_source.h"
#include "stream_output.h"

namespace nadavex::testing {

using namespace std::chrono_literals;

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
  std::string device = "default";
  int opens = 0, closes = 0;
  // Reads after the signal ran out: the session has analysed all of it.
  std::atomic<int> readsPastTheEnd{0};

  void UseDevice(const std::string& name) override { device = name; }
  std::string Open(unsigned) override {
    ++opens;
    return openError;
  }
  CaptureRead Read(std::int16_t* out, std::size_t frames) override {
    CaptureRead r;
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
};

// An output that keeps what it is given, and fails after `failAfter`.
class FakeOutput : public StreamOutput {
 public:
  std::string openError;
  std::size_t failAfter = SIZE_MAX;
  bool realTime = false;  // takes samples no faster than a sound card at 11025 Hz
  std::string device = "default";
  // Counted on the thread that opens and on the one that closes.
  std::atomic<int> opens{0}, closes{0};

  void UseDevice(const std::string& name) override { device = name; }
  std::string Open(unsigned) override {
    ++opens;
    return openError;
  }
  bool Write(const std::int16_t* samples, std::size_t count) override {
    {
      std::lock_guard lock(mutex_);
      if (written_.size() >= failAfter) return false;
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
