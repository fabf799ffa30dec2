#include "playback/alsa/alsa_pcm_setup.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "playback/device_codes.h"

namespace nadavex::alsa {
namespace {

// About 80 ms of buffer in periods of 20 ms: a note starts at once, and a
// stall of one period does not yet run the buffer dry.
constexpr unsigned int kBufferTimeUs = 80000;
constexpr unsigned int kPeriodTimeUs = 20000;

// Where libasound's messages on this thread are kept while a check asks
// why a device refused; null: they are dropped.
thread_local std::string* alsaSaid = nullptr;

void KeepOrDropAlsaMessage(const char*, int, const char*, int, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first message names the cause; later ones only say where it failed.
  if (alsaSaid != nullptr && alsaSaid->empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    *alsaSaid = text;
  }
  va_end(args);
}

// Keeps what libasound says on this thread while it lives.
class AlsaWords {
 public:
  AlsaWords() { alsaSaid = &said_; }
  AlsaWords(const AlsaWords&) = delete;
  AlsaWords& operator=(const AlsaWords&) = delete;
  ~AlsaWords() { alsaSaid = nullptr; }
  const std::string& Said() const { return said_; }

 private:
  std::string said_;
};

// "sound device "NAME" WHAT: ALSA'S WORDS (ERROR)", or "... WHAT (ERROR)"
// when libasound said nothing.
std::string Refusal(const std::string& deviceName, const std::string& what,
                    const std::string& alsaWords, int err) {
  std::string text = "sound device \"" + deviceName + "\" " + what;
  if (!alsaWords.empty()) text += ": " + alsaWords;
  return text + " (" + snd_strerror(err) + ")";
}

// "16-bit mono PCM at 11025 Hz".
std::string FormatText(const PcmFormat& format) {
  const std::string channels = format.channels == 1 ? "mono"
                               : format.channels == 2
                                   ? "stereo"
                                   : std::to_string(format.channels) + "-channel";
  return std::to_string(format.bitsPerSample) + "-bit " + channels + " PCM at " +
         std::to_string(format.samplesPerSec) + " Hz";
}

snd_pcm_format_t SampleFormatOf(const PcmFormat& format) {
  if (format.formatTag != kFormatPcm) return SND_PCM_FORMAT_UNKNOWN;
  if (format.bitsPerSample == 16) return SND_PCM_FORMAT_S16_LE;
  if (format.bitsPerSample == 8) return SND_PCM_FORMAT_U8;
  return SND_PCM_FORMAT_UNKNOWN;
}

uint32_t CodeOfOpenError(int err) {
  if (err == -EBUSY) return kDeviceAllocated;
  if (err == -ENOENT || err == -ENODEV || err == -ENXIO) return kDeviceNoDriver;
  return kDeviceError;
}

// Restricts `params` to the access, sample format, channels and rate of
// `format`: 0 when the device allows all four. Otherwise the error, and in
// *refused (when given) what the device would not take.
int RestrictToFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const PcmFormat& format,
                     std::string* refused = nullptr) {
  std::string what;
  int err = 0;
  const snd_pcm_format_t sampleFormat = SampleFormatOf(format);
  if (sampleFormat == SND_PCM_FORMAT_UNKNOWN || format.channels == 0 || format.samplesPerSec == 0) {
    what = "it is not 8- or 16-bit PCM";
    err = -EINVAL;
  } else if ((err = snd_pcm_hw_params_any(pcm, params)) < 0) {
    what = "it has no configuration";
  } else if ((err = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
    what = "it refuses interleaved writes";
  } else if ((err = snd_pcm_hw_params_set_format(pcm, params, sampleFormat)) < 0) {
    what = std::string("it refuses the sample format ") + snd_pcm_format_name(sampleFormat);
  } else if ((err = snd_pcm_hw_params_set_channels(pcm, params, format.channels)) < 0) {
    what = "it refuses " + std::to_string(format.channels) +
           (format.channels == 1 ? " channel" : " channels");
  } else if ((err = snd_pcm_hw_params_set_rate(pcm, params, format.samplesPerSec, 0)) < 0) {
    what = "it refuses " + std::to_string(format.samplesPerSec) + " Hz";
  }
  if (err < 0 && refused != nullptr) *refused = what;
  return err < 0 ? err : 0;
}

}  // namespace

void SilenceAlsaErrors() {
  snd_lib_error_set_handler(&KeepOrDropAlsaMessage);
}

void NameTheStream(const char* appName, const char* iconName) {
  // The plugin names its client itself, so the name needs the override form.
  if (std::getenv("PULSE_PROP_OVERRIDE_application.name") == nullptr) {
    ::setenv("PULSE_PROP_OVERRIDE_application.name", appName, 0);
  }
  if (std::getenv("PULSE_PROP_application.icon_name") == nullptr) {
    ::setenv("PULSE_PROP_application.icon_name", iconName, 0);
  }
}

std::string DeviceNameFromEnvironment() {
  const char* name = std::getenv("NADAVEX_ALSA_DEVICE");
  return name != nullptr && name[0] != '\0' ? name : "default";
}

uint32_t QueryPcmFormat(const std::string& deviceName, const PcmFormat& format,
                        std::string* refusal) {
  AlsaWords words;
  std::string why;
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err == -EBUSY) return kDeviceOk;
  if (err < 0) {
    if (refusal != nullptr) *refusal = Refusal(deviceName, "cannot be opened", words.Said(), err);
    return CodeOfOpenError(err);
  }
  snd_pcm_hw_params_t* params = nullptr;
  uint32_t result = kDeviceBadFormat;
  if ((err = snd_pcm_hw_params_malloc(&params)) == 0) {
    err = RestrictToFormat(pcm, params, format, &why);
    if (err == 0) result = kDeviceOk;
    snd_pcm_hw_params_free(params);
    why = "does not take " + FormatText(format) + ": " + why;
  } else {
    result = kDeviceError;
    why = "cannot be asked about its formats";
  }
  snd_pcm_close(pcm);
  if (result != kDeviceOk && refusal != nullptr) {
    *refusal = Refusal(deviceName, why, words.Said(), err);
  }
  return result;
}

uint32_t OpenPcm(const std::string& deviceName, const PcmFormat& format, snd_pcm_t** pcmOut,
                 PcmSetup* setup) {
  *pcmOut = nullptr;
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err < 0) return CodeOfOpenError(err);

  uint32_t result = kDeviceOk;
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_sw_params_t* sw = nullptr;
  if (snd_pcm_hw_params_malloc(&hw) < 0 || snd_pcm_sw_params_malloc(&sw) < 0) {
    result = kDeviceError;
  } else if (RestrictToFormat(pcm, hw, format) < 0) {
    result = kDeviceBadFormat;
  } else {
    unsigned int bufferTime = kBufferTimeUs;
    unsigned int periodTime = kPeriodTimeUs;
    // Near values: a device that cannot meet them picks its closest.
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr);
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr);
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_hw_params(pcm, hw) < 0 ||
        snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames) < 0 ||
        snd_pcm_hw_params_get_period_size(hw, &periodFrames, nullptr) < 0) {
      result = kDeviceBadFormat;
    } else if (snd_pcm_sw_params_current(pcm, sw) < 0 ||
               snd_pcm_sw_params_set_start_threshold(pcm, sw, bufferFrames) < 0 ||
               snd_pcm_sw_params_set_avail_min(pcm, sw, periodFrames) < 0 ||
               snd_pcm_sw_params(pcm, sw) < 0 || snd_pcm_prepare(pcm) < 0) {
      result = kDeviceError;
    } else {
      setup->rate = format.samplesPerSec;
      setup->frameBytes =
          static_cast<std::size_t>(format.channels) *
          static_cast<std::size_t>(snd_pcm_format_physical_width(SampleFormatOf(format))) / 8;
      setup->periodFrames = periodFrames;
    }
  }
  if (sw != nullptr) snd_pcm_sw_params_free(sw);
  if (hw != nullptr) snd_pcm_hw_params_free(hw);
  if (result != kDeviceOk) {
    snd_pcm_close(pcm);
    return result;
  }
  *pcmOut = pcm;
  return kDeviceOk;
}

}  // namespace nadavex::alsa
