/*
 * Plays buffers by handing them to a feeder, which exists only between a successful open and the
 * close. Open must come first, then PrepareHeader and Write for a buffer; Reset stops the play but
 * keeps the device open unless the feeder hangs. Format questions need no open device and are
 * answered from results fetched earlier where there are some.
 */
#include "playback/alsa/alsa_device.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "playback/alsa/alsa_feeder.h"
#include "playback/alsa/alsa_pcm_setup.h"
#include "playback/device_codes.h"

namespace nadavex {

AlsaDevice::AlsaDevice(WakeCallback wake, std::string deviceName)
    : wake_(std::move(wake)), deviceName_(std::move(deviceName)) {
  alsa::SilenceAlsaErrors();
  alsa::NameTheStream("Nadavex", NADAVEX_STREAM_ICON);
}

AlsaDevice::~AlsaDevice() {
  AlsaDevice::Close();
}

std::string AlsaDevice::DefaultDeviceName() {
  return alsa::DeviceNameFromEnvironment();
}

alsa::FormatQueryChild AlsaDevice::AskAhead(std::vector<PcmFormat> formats,
                                            const std::string& deviceName) {
  // The child asks as this device will: silent, and under the program's name.
  alsa::SilenceAlsaErrors();
  alsa::NameTheStream("Nadavex", NADAVEX_STREAM_ICON);
  return alsa::FormatQueryChild::Start(deviceName, std::move(formats));
}

void AlsaDevice::AnswerFromAhead(alsa::FormatQueryChild ahead) {
  ahead_ = std::move(ahead);
  // Answers from an earlier child must not mix with those of the new one.
  answers_.clear();
}

uint32_t AlsaDevice::QueryFormat(const PcmFormat& format) {
  if (auto answers = ahead_.Take()) answers_ = std::move(*answers);
  const auto ahead =
      std::find_if(answers_.begin(), answers_.end(),
                   [&format](const alsa::FormatAnswer& a) { return a.format == format; });
  if (ahead != answers_.end()) {
    const uint32_t code = ahead->code;
    // Each answer is used once: the refusal is moved out before the entry is erased, and a second
    // query of the same format asks the device itself.
    queryRefusal_ = std::move(ahead->refusal);
    answers_.erase(ahead);
    return code;
  }
  queryRefusal_.clear();
  return alsa::QueryPcmFormat(deviceName_, format, &queryRefusal_);
}

std::string AlsaDevice::QueryRefusal() const {
  return queryRefusal_;
}

uint32_t AlsaDevice::Open(const PcmFormat& format) {
  // One open at a time; the device is ours until Close.
  if (feeder_ != nullptr) return kDeviceAllocated;
  lastPlayError_ = 0;
  // Kept from one open to the next; an abandoned feeder keeps its own.
  if (samples_ == nullptr) samples_ = std::make_shared<std::vector<uint8_t>>();
  uint32_t code = kDeviceError;
  feeder_ = alsa::AlsaFeeder::Start(deviceName_, format, wake_, samples_, &code);
  // An open that timed out also reports kDeviceError, and its abandoned thread still shares the
  // samples, so the next open must get a new vector. With other codes the thread has ended and the
  // vector can be reused.
  if (feeder_ == nullptr && code == kDeviceError) samples_.reset();
  return feeder_ != nullptr ? kDeviceOk : code;
}

uint32_t AlsaDevice::PrepareHeader(BufferHeader& header) {
  if (feeder_ == nullptr) return kDeviceInvalidHandle;
  // An empty buffer may have null data.
  if (header.flags == nullptr || (header.data == nullptr && header.bufferLength > 0)) {
    return kDeviceInvalidParam;
  }
  header.flags->fetch_or(kHeaderPrepared);
  return kDeviceOk;
}

uint32_t AlsaDevice::Write(BufferHeader& header) {
  if (feeder_ == nullptr) return kDeviceInvalidHandle;
  if (header.flags == nullptr || (header.flags->load() & kHeaderPrepared) == 0) {
    return kDeviceUnprepared;
  }
  // The feeder copies the bytes before it returns, and refuses a second buffer while one is
  // playing.
  return feeder_->Play(header.data, header.bufferLength, header.flags);
}

void AlsaDevice::Reset() {
  if (feeder_ != nullptr && !feeder_->Stop()) Abandoned();
}

void AlsaDevice::Close() {
  if (feeder_ == nullptr) return;
  // Read while the feeder still exists, so that LastPlayError can answer after the close.
  lastPlayError_ = feeder_->LastError();
  if (!feeder_->Close()) {
    Abandoned();
    return;
  }
  feeder_.reset();
}

void AlsaDevice::Abandoned() {
  // The device hangs inside libasound: it counts as failed, and the next
  // open starts afresh with samples of its own.
  lastPlayError_ = -ETIMEDOUT;
  feeder_.reset();
  samples_.reset();
}

bool AlsaDevice::LastPlayFailed() const {
  return LastPlayError() != 0;
}

int AlsaDevice::LastPlayError() const {
  return feeder_ != nullptr ? feeder_->LastError() : lastPlayError_;
}

}  // namespace nadavex
