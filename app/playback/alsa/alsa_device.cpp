#include "alsa_device.h"

#include <utility>

#include "alsa_feeder.h"
#include "alsa_pcm_setup.h"
#include "device_codes.h"

namespace nadavex {

AlsaDevice::AlsaDevice(WakeCallback wake, std::string deviceName)
    : wake_(std::move(wake)), deviceName_(std::move(deviceName)) {
  alsa::SilenceAlsaErrors();
}

AlsaDevice::~AlsaDevice() {
  Close();
}

std::string AlsaDevice::DefaultDeviceName() {
  return alsa::DeviceNameFromEnvironment();
}

uint32_t AlsaDevice::QueryFormat(const PcmFormat& format) {
  return alsa::QueryPcmFormat(deviceName_, format);
}

uint32_t AlsaDevice::Open(const PcmFormat& format) {
  // One open at a time; the device is ours until Close.
  if (feeder_ != nullptr) return kDeviceAllocated;
  uint32_t code = kDeviceError;
  feeder_ = alsa::AlsaFeeder::Start(deviceName_, format, wake_, &code);
  return feeder_ != nullptr ? kDeviceOk : code;
}

uint32_t AlsaDevice::PrepareHeader(BufferHeader& header) {
  if (feeder_ == nullptr) return kDeviceInvalidHandle;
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
  return feeder_->Play(header.data, header.bufferLength, header.flags);
}

void AlsaDevice::Reset() {
  if (feeder_ != nullptr) feeder_->Stop();
}

void AlsaDevice::Close() {
  if (feeder_ == nullptr) return;
  lastPlayError_ = feeder_->LastError();
  feeder_.reset();
}

int AlsaDevice::LastPlayError() const {
  return feeder_ != nullptr ? feeder_->LastError() : lastPlayError_;
}

}  // namespace nadavex
