#include "alsa_stream_output.h"

#include <cerrno>

#include "alsa_error_words.h"
#include "alsa_pcm_setup.h"

namespace nadavex::alsa {
namespace {
// A drone's sound changes only by slow glides: a long buffer in long
// periods wakes its thread and the sound server seldom.
constexpr unsigned kLatencyUs = 200000;
constexpr int kMaxFailuresInARow = 8;
}  // namespace

AlsaStreamOutput::AlsaStreamOutput(std::string deviceName) : deviceName_(std::move(deviceName)) {
  SilenceAlsaErrors();
}

AlsaStreamOutput::~AlsaStreamOutput() {
  AlsaStreamOutput::Close();
}

std::string AlsaStreamOutput::Open(unsigned rate) {
  Close();
  underruns_ = 0;
  lost_.clear();
  rate_ = rate;
  written_ = 0;
  heard_.Reset();
  const std::string quoted = "\"" + deviceName_ + "\"";
  int err = snd_pcm_open(&pcm_, deviceName_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (err < 0) {
    pcm_ = nullptr;
    return "The drone's output " + quoted + " could not be opened: " + AlsaErrorWords(err) + ".";
  }
  err = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1,
                           kLatencyUs);
  if (err < 0) {
    Close();
    return "The drone's output " + quoted + " does not play 16-bit mono at " +
           std::to_string(rate) + " Hz: " + AlsaErrorWords(err) + ".";
  }
  return "";
}

bool AlsaStreamOutput::Write(const std::int16_t* samples, std::size_t count) {
  if (!pcm_) {
    lost_ = "The drone's output is not open.";
    return false;
  }
  int failures = 0;  // in a row, without a sample taken
  while (count > 0) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, count);
    if (n < 0) {
      if (n == -EPIPE) {
        ++underruns_;
        // What was queued is gone: the samples written no longer tell
        // when the first was heard.
        heard_.Freeze();
      }
      int again = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      // A device that recovers and fails at once, over and over, is lost
      // too: the drone's thread must come back for Stop.
      if (again >= 0 && ++failures > kMaxFailuresInARow) again = static_cast<int>(n);
      if (again < 0) {
        // The recovery's reason is the real one (see the microphone's).
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_DISCONNECTED) again = -ENODEV;
        lost_ =
            "The drone's output \"" + deviceName_ + "\" was lost: " + AlsaErrorWords(again) + ".";
        return false;
      }
      continue;
    }
    failures = 0;
    samples += n;
    count -= static_cast<std::size_t>(n);
    written_ += static_cast<std::size_t>(n);
    noteHeard();
  }
  return true;
}

void AlsaStreamOutput::noteHeard() {
  // Before the device starts (when its buffer first fills) nothing has
  // been heard, whatever the delay says.
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return;
  snd_pcm_sframes_t delay = 0;
  // A device that cannot say its delay has at least begun to play by now.
  if (snd_pcm_delay(pcm_, &delay) < 0) delay = static_cast<snd_pcm_sframes_t>(written_);
  const double heard = static_cast<double>(written_) - static_cast<double>(delay);
  heard_.Note(SteadySeconds(), heard, rate_);
}

void AlsaStreamOutput::Close() {
  if (!pcm_) return;
  // A lost device has nothing to drain and may never finish draining.
  if (lost_.empty()) {
    snd_pcm_drain(pcm_);
  } else {
    snd_pcm_drop(pcm_);
  }
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

}  // namespace nadavex::alsa
