#pragma once

#include <alsa/asoundlib.h>

#include <string>

#include "alsa_pcm_setup.h"
#include "stream_output.h"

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

  // Underruns recovered since the last open.
  std::size_t underruns() const { return underruns_; }

 private:
  std::string deviceName_;
  snd_pcm_t* pcm_ = nullptr;
  std::size_t underruns_ = 0;
  std::string lost_;
};

}  // namespace nadavex::alsa
