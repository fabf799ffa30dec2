#include "playback/alsa/alsa_capture.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "playback/alsa/alsa_error_words.h"
#include "playback/alsa/alsa_pcm_setup.h"

namespace nadavex::alsa {
namespace {
// 60 ms of buffer in periods of 15 ms, about one and a half of the
// detector's hops: the voice reaches the detector soon after it is sung, and
// the thread and the sound server wake less often than once a hop. The
// device hands the samples over a period at a time, and a read takes all
// that has come in, so that no hop waits in the device for the next period.
constexpr unsigned kLatencyUs = 60000;
constexpr int kWaitMs = 100;
}  // namespace

AlsaCapture::AlsaCapture(std::string deviceName) : deviceName_(std::move(deviceName)) {
  SilenceAlsaErrors();
}

AlsaCapture::~AlsaCapture() {
  AlsaCapture::Close();
}

std::string AlsaCapture::DeviceNameFromEnvironment() {
  const char* name = std::getenv("NADAVEX_ALSA_CAPTURE_DEVICE");
  return name && *name ? name : "default";
}

std::string AlsaCapture::Open(unsigned rate) {
  Close();
  rate_ = rate;
  read_ = 0;
  taken_.Reset();
  heldEnd_ = handedOut_ = 0;
  const std::string quoted = "\"" + deviceName_ + "\"";
  int err = snd_pcm_open(&pcm_, deviceName_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (err < 0) {
    pcm_ = nullptr;
    return "The microphone " + quoted + " could not be opened: " + AlsaErrorWords(err) + ".";
  }
  err = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1,
                           kLatencyUs);
  snd_pcm_uframes_t buffer = 0, period = 0;
  if (err >= 0) err = snd_pcm_get_params(pcm_, &buffer, &period);
  if (err >= 0) err = snd_pcm_start(pcm_);
  if (err < 0) {
    Close();
    return "The microphone " + quoted + " does not record 16-bit mono at " + std::to_string(rate) +
           " Hz: " + AlsaErrorWords(err) + ".";
  }
  held_.resize(buffer);
  return "";
}

CaptureRead AlsaCapture::recoverFrom(int err) {
  CaptureRead r;
  const bool overrun = err == -EPIPE || err == -ESTRPIPE;
  // Samples were lost: those read no longer tell when the first was taken.
  taken_.Freeze();
  int again = snd_pcm_recover(pcm_, err, 1);
  if (again >= 0) again = snd_pcm_start(pcm_);
  if (again >= 0) {
    r.status = overrun ? CaptureStatus::kRecovered : CaptureStatus::kSamples;
    return r;
  }
  // The reason the device cannot go on is the recovery's, not the first
  // error's: an overrun on a device that then vanished is a vanished device.
  return lost(again);
}

CaptureRead AlsaCapture::lost(int err) const {
  if (snd_pcm_state(pcm_) == SND_PCM_STATE_DISCONNECTED) err = -ENODEV;
  CaptureRead r;
  r.status = CaptureStatus::kLost;
  r.error = "The microphone \"" + deviceName_ + "\" was lost: " + AlsaErrorWords(err) + ".";
  return r;
}

CaptureRead AlsaCapture::Read(std::int16_t* out, std::size_t frames) {
  if (!pcm_) {
    CaptureRead r;
    r.status = CaptureStatus::kLost;
    r.error = "The microphone is not open.";
    return r;
  }
  if (handedOut_ == heldEnd_) {
    CaptureRead r = fetch();
    if (r.status != CaptureStatus::kSamples || r.frames == 0) return r;
  }
  CaptureRead r;
  r.frames = std::min(frames, heldEnd_ - handedOut_);
  std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>(handedOut_), r.frames, out);
  handedOut_ += r.frames;
  return r;
}

CaptureRead AlsaCapture::fetch() {
  CaptureRead r;
  int ready = snd_pcm_wait(pcm_, kWaitMs);
  if (ready < 0) return recoverFrom(ready);
  if (ready == 0) return r;
  const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, held_.data(), held_.size());
  heldEnd_ = handedOut_ = 0;
  if (n == -EAGAIN) return r;
  if (n < 0) return recoverFrom(static_cast<int>(n));
  heldEnd_ = r.frames = static_cast<std::size_t>(n);
  read_ += r.frames;
  // The device holds what it has taken and not yet handed out: the samples
  // read and those it still holds lie between the first and now. A device
  // that cannot say holds none, which makes the first look later.
  snd_pcm_sframes_t held = 0;
  if (snd_pcm_delay(pcm_, &held) < 0 || held < 0) held = 0;
  taken_.Note(SteadySeconds(), static_cast<double>(read_) + static_cast<double>(held), rate_);
  return r;
}

void AlsaCapture::Close() {
  if (!pcm_) return;
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

}  // namespace nadavex::alsa
