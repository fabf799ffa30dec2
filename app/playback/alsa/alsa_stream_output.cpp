#include "playback/alsa/alsa_stream_output.h"

#include <cerrno>

#include "playback/alsa/alsa_error_words.h"
#include "playback/alsa/alsa_pcm_setup.h"

namespace nadavex::alsa {
namespace {
// A drone's sound changes only by slow glides: a long buffer in two halves
// wakes its thread and the sound server seldom, and a refill still has half
// the buffer's time to arrive.
constexpr unsigned kBufferUs = 200000;
constexpr unsigned kPeriods = 2;
constexpr int kMaxFailuresInARow = 8;

// 16-bit mono at `rate` (resampled by ALSA when the device wants), the
// buffer above in its periods; playback starts once the buffer is full.
int SetUp(snd_pcm_t* pcm, unsigned rate) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  int err = snd_pcm_hw_params_any(pcm, hw);
  if (err >= 0) err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1);
  if (err >= 0) err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (err >= 0) err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
  if (err >= 0) err = snd_pcm_hw_params_set_channels(pcm, hw, 1);
  if (err >= 0) err = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0);
  unsigned bufferUs = kBufferUs;
  if (err >= 0) err = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferUs, nullptr);
  // A device that cannot split its buffer so keeps the periods it has.
  unsigned periods = kPeriods;
  if (err >= 0) snd_pcm_hw_params_set_periods_near(pcm, hw, &periods, nullptr);
  if (err >= 0) err = snd_pcm_hw_params(pcm, hw);
  if (err < 0) return err;

  snd_pcm_uframes_t buffer = 0, period = 0;
  err = snd_pcm_get_params(pcm, &buffer, &period);
  if (err < 0) return err;
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  err = snd_pcm_sw_params_current(pcm, sw);
  if (err >= 0) err = snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer - buffer % period);
  if (err >= 0) err = snd_pcm_sw_params_set_avail_min(pcm, sw, period);
  if (err >= 0) err = snd_pcm_sw_params(pcm, sw);
  return err;
}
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
  err = SetUp(pcm_, rate);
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
