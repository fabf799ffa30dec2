#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/alsa/format_query_child.h"
#include "playback/audio_device.h"

namespace nadavex {

namespace alsa {
class AlsaFeeder;
}

// The default waveform output through ALSA. The PCM is opened, fed and
// closed by one feeder thread per open (see alsa::AlsaFeeder); this object
// lives on the user-interface thread and only signals and joins it. A feeder
// that does not answer a stop within its deadline is abandoned, and the play
// counts as failed.
class AlsaDevice : public AudioDevice {
 public:
  // `wake` is called from the feeder thread after a buffer is marked done.
  explicit AlsaDevice(WakeCallback wake, std::string deviceName = DefaultDeviceName());
  AlsaDevice(const AlsaDevice&) = delete;
  AlsaDevice& operator=(const AlsaDevice&) = delete;
  ~AlsaDevice() override;

  // $NADAVEX_ALSA_DEVICE when set, otherwise "default".
  static std::string DefaultDeviceName();

  // Starts asking `deviceName` about `formats` in a child process (see
  // alsa::FormatQueryChild), so that the start-up check is answered while
  // the windows are built. Call it while the program has one thread, before
  // the device is made; hand the result to AnswerFromAhead.
  static alsa::FormatQueryChild AskAhead(std::vector<PcmFormat> formats,
                                         const std::string& deviceName = DefaultDeviceName());
  // The first QueryFormat of each format asked ahead takes that answer,
  // waiting for it if need be; when the child gave none, the device is
  // asked then.
  void AnswerFromAhead(alsa::FormatQueryChild ahead);
  uint32_t QueryFormat(const PcmFormat& format) override;
  std::string QueryRefusal() const override;
  uint32_t Open(const PcmFormat& format) override;
  uint32_t PrepareHeader(BufferHeader& header) override;
  uint32_t Write(BufferHeader& header) override;
  void Reset() override;
  void Close() override;
  bool LastPlayFailed() const override;

  // The ALSA error that ended the last play early (-ETIMEDOUT for an
  // abandoned feeder), or 0.
  int LastPlayError() const;

 private:
  void Abandoned();

  WakeCallback wake_;
  std::string deviceName_;
  std::string queryRefusal_;
  alsa::FormatQueryChild ahead_;
  std::vector<alsa::FormatAnswer> answers_;  // asked ahead, not yet taken
  std::unique_ptr<alsa::AlsaFeeder> feeder_;
  std::shared_ptr<std::vector<uint8_t>> samples_;
  int lastPlayError_ = 0;
};

}  // namespace nadavex
