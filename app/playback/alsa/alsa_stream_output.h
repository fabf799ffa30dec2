#pragma once

#include <alsa/asoundlib.h>

#include <string>

#include "playback/alsa/alsa_pcm_setup.h"
#include "playback/first_sample_stamp.h"
#include "playback/stream_output.h"

namespace nadavex::alsa {

// A continuous 16-bit mono output through ALSA (the plug layer converting),
// written blocking with about 0.1 s queued.
class AlsaStreamOutput : public StreamOutput {
 public:
  // By default the program's output device ($NADAVEX_ALSA_DEVICE or
  // "default").
  explicit AlsaStreamOutput(std::string deviceName = DeviceNameFromEnvironment());
  AlsaStreamOutput(const AlsaStreamOutput&) = delete;
  AlsaStreamOutput& operator=(const AlsaStreamOutput&) = delete;
  ~AlsaStreamOutput() override;

  void UseDevice(const std::string& name) override { deviceName_ = name; }
  std::string Open(unsigned rate) override;
  bool Write(const std::int16_t* samples, std::size_t count) override;
  std::string LostMessage() const override { return lost_; }
  void Close() override;
  std::optional<double> FirstSampleHeardAt() const override { return heard_.Get(); }

  // Underruns recovered since the last open.
  std::size_t underruns() const { return underruns_; }

 private:
  // After samples were taken: when, by the device's delay, the first was
  // heard.
  void noteHeard();

  std::string deviceName_;
  snd_pcm_t* pcm_ = nullptr;
  std::size_t underruns_ = 0;
  std::string lost_;
  unsigned rate_ = 0;
  std::size_t written_ = 0;  // samples taken by the device since the open
  FirstSampleStamp heard_;
};

}  // namespace nadavex::alsa
