#pragma once

#include <alsa/asoundlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "playback/wave_records.h"

namespace nadavex::alsa {

// Keeps libasound from printing its own diagnostics on stderr: the program
// reports device trouble through its messages only, with libasound's words
// where a check asks why a device refused.
void SilenceAlsaErrors();

// Has the sound server (PulseAudio, or PipeWire's PulseAudio service, behind
// ALSA's pulse plugin) show the program's streams as `appName` with the
// desktop icon `iconName` rather than as an unnamed ALSA plug-in. It sets the
// environment that libpulse reads when the PCM is opened, leaving values the
// user has set alone; call it before any thread opens a PCM.
void NameTheStream(const char* appName, const char* iconName);

// $NADAVEX_ALSA_DEVICE when set and not empty, otherwise "default".
std::string DeviceNameFromEnvironment();

// What the feeder needs to know about an open PCM.
struct PcmSetup {
  unsigned int rate = 0;
  std::size_t frameBytes = 0;
  snd_pcm_uframes_t periodFrames = 0;
};

// 0 when the device takes `format`; busy (held by another program) counts as
// taking it, since a held device cannot be looked at. Opens and closes. On
// a refusal, *refusal (when given) says why in one line that names the
// device: what it would not do, libasound's own words where it said any, and
// the error's text.
uint32_t QueryPcmFormat(const std::string& deviceName, const PcmFormat& format,
                        std::string* refusal = nullptr);

// Opens `deviceName` non-blocking for playback in `format`, with a short
// buffer for an instant start: 0, kDeviceAllocated for -EBUSY, another code
// otherwise. On 0, *pcm is open and prepared.
uint32_t OpenPcm(const std::string& deviceName, const PcmFormat& format, snd_pcm_t** pcm,
                 PcmSetup* setup);

}  // namespace nadavex::alsa
