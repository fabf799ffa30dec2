#include "alsa_pcm_setup.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include "device_codes.h"

namespace nadavex::alsa {
namespace {

// About 80 ms of buffer in periods of 20 ms: a note starts at once, and a
// stall of one period does not yet run the buffer dry.
constexpr unsigned int kBufferTimeUs = 80000;
constexpr unsigned int kPeriodTimeUs = 20000;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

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
// `format`: 0 when the device allows all four.
int RestrictToFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const PcmFormat& format) {
  snd_pcm_format_t sampleFormat = SampleFormatOf(format);
  if (sampleFormat == SND_PCM_FORMAT_UNKNOWN || format.channels == 0 || format.samplesPerSec == 0) {
    return -EINVAL;
  }
  int err = snd_pcm_hw_params_any(pcm, params);
  if (err < 0) return err;
  if ((err = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
      (err = snd_pcm_hw_params_set_format(pcm, params, sampleFormat)) < 0 ||
      (err = snd_pcm_hw_params_set_channels(pcm, params, format.channels)) < 0 ||
      (err = snd_pcm_hw_params_set_rate(pcm, params, format.samplesPerSec, 0)) < 0) {
    return err;
  }
  return 0;
}

}  // namespace

void SilenceAlsaErrors() {
  snd_lib_error_set_handler(&IgnoreAlsaError);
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

uint32_t QueryPcmFormat(const std::string& deviceName, const PcmFormat& format) {
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err == -EBUSY) return kDeviceOk;
  if (err < 0) return CodeOfOpenError(err);
  snd_pcm_hw_params_t* params = nullptr;
  uint32_t result = kDeviceBadFormat;
  if (snd_pcm_hw_params_malloc(&params) == 0) {
    if (RestrictToFormat(pcm, params, format) == 0) result = kDeviceOk;
    snd_pcm_hw_params_free(params);
  } else {
    result = kDeviceError;
  }
  snd_pcm_close(pcm);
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
