/*
 * Holds the play engine's sample buffers and drives the output device one note at a time.
 * AllocateBuffers and ReleaseBuffers share a status code that records how far acquisition got, so
 * a partial failure can be undone exactly. A note goes through OpenWaveDevice, then QueueBuffer,
 * then StopPlayback; a failed queue closes the device itself, so the next note must open it again.
 * The header's shared flags tell when a buffer is done and identify the one that failed.
 */
#include "playback/audio_output.h"

#include <algorithm>
#include <limits>

#include "playback/device_codes.h"

namespace nadavex {
namespace {

// In the order of blocks_: buffer A, buffer B, drone.
constexpr std::array<int32_t, 3> kBlockBytes{kPlayBufferBytes, kPlayBufferBytes, kDroneBufferBytes};

// A device code as the 16-bit result of this layer.
int16_t Code16(uint32_t code) {
  // Capped, not cut: 40000 becomes 32767, where a plain cast would turn negative and be taken for
  // a failed preparation.
  return static_cast<int16_t>(std::min<uint32_t>(code, std::numeric_limits<int16_t>::max()));
}

}  // namespace

AudioOutput::AudioOutput(AudioDevice& device, MemoryBlocks& memory, HostServices& host)
    : device_(device), memory_(memory), host_(host) {}

AudioOutput::~AudioOutput() {
  // Must come before the release, as the device may read a buffer until Reset returns.
  StopPlayback();
  // Only what its owner has not released already.
  if (memStatus_ != 0) ReleaseBuffers(memStatus_);
}

std::array<PcmFormat, 2> AudioOutput::CheckedFormats(int32_t rate) {
  std::array<PcmFormat, 2> formats{};
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // At a rate of 22050, the 16-bit format has 2-byte blocks and 44100 bytes a second, the 8-bit
    // one 1 and 22050.
    const uint16_t bytes = i == 0 ? 2 : 1;
    formats[i].formatTag = kFormatPcm;
    formats[i].channels = 1;
    formats[i].samplesPerSec = static_cast<uint32_t>(rate);
    formats[i].avgBytesPerSec = static_cast<uint32_t>(rate) * bytes;
    formats[i].blockAlign = bytes;
    formats[i].bitsPerSample = static_cast<uint16_t>(8 * bytes);
  }
  return formats;
}

void AudioOutput::FillWaveFormat16() {
  waveFormat_ = CheckedFormats(sampleRate_)[0];
}

int16_t AudioOutput::CheckDeviceFormats() {
  const std::array<PcmFormat, 2> formats = CheckedFormats(sampleRate_);
  waveFormat_ = formats[0];
  uint32_t sixteen = device_.QueryFormat(waveFormat_);
  // Fetched before the 8-bit query, because QueryRefusal speaks only of the last one.
  formatRefusal_ = sixteen == kDeviceOk ? std::string() : device_.QueryRefusal();
  waveFormat_ = formats[1];
  uint32_t eight = device_.QueryFormat(waveFormat_);
  return static_cast<int16_t>((sixteen == kDeviceOk ? 16 : 0) + (eight == kDeviceOk ? 8 : 0));
}

int16_t AudioOutput::AllocateBuffers() {
  if (memStatus_ != 0) ReleaseBuffers(memStatus_);
  int16_t result = 1;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    // Block i is allocated in step 2i+1 and locked in step 2i+2, so a drone buffer that fails to
    // lock gives -6.
    int16_t allocStep = static_cast<int16_t>(2 * i + 1);
    blocks_[i].handle = memory_.Allocate(static_cast<std::size_t>(kBlockBytes[i]));
    if (blocks_[i].handle == 0) {
      result = static_cast<int16_t>(-allocStep);
      break;
    }
    blocks_[i].address = static_cast<uint8_t*>(memory_.Lock(blocks_[i].handle));
    if (blocks_[i].address == nullptr) {
      result = static_cast<int16_t>(-(allocStep + 1));
      break;
    }
  }
  memStatus_ = result;
  return result;
}

void AudioOutput::ReleaseBuffers(int16_t status) {
  // How many of the six steps succeeded for this status.
  int steps = -1;
  if (status == 1) steps = 6;
  if (status == 0) steps = 0;
  // Status -4 means three steps succeeded: A is unlocked and freed, B, allocated but never locked,
  // is only freed.
  if (status <= -1 && status >= -6) steps = -status - 1;
  for (std::size_t i = 0; i < blocks_.size() && steps >= 0; ++i) {
    Block& block = blocks_[i];
    bool allocated = steps >= static_cast<int>(2 * i + 1);
    bool locked = steps >= static_cast<int>(2 * i + 2);
    // A block is touched only if it is really held, whatever the caller says.
    if (locked && block.address != nullptr) memory_.Unlock(block.handle);
    if (allocated && block.handle != 0) {
      memory_.Free(block.handle);
      block = Block{};
    }
  }
  memStatus_ = 0;
}

bool AudioOutput::BuffersHeld() const {
  return std::all_of(blocks_.begin(), blocks_.end(),
                     [](const Block& b) { return b.handle != 0 && b.address != nullptr; });
}

int16_t AudioOutput::OpenWaveDevice() {
  FillWaveFormat16();
  int16_t result = Code16(device_.Open(waveFormat_));
  if (result != 0) {
    ShowDeviceError(result);
    deviceOpen_ = 0;
  } else {
    deviceOpen_ = 1;
  }
  return result;
}

void AudioOutput::ShowDeviceError(int16_t code) {
  if (code == 0) return;
  if (code == static_cast<int16_t>(kDeviceAllocated)) {
    host_.ShowMessage("Sound Device already in use: release and retry", "");
  } else {
    host_.ShowMessage("Sound Device error", "");
  }
}

void AudioOutput::ResetAndClose() {
  device_.Reset();
  device_.Close();
  deviceOpen_ = 0;
  // Remembers the failed buffer by its flags, since the next QueueBuffer replaces the header.
  if (device_.LastPlayFailed() && waveHeader_.flags != nullptr) failedFlags_ = waveHeader_.flags;
}

void AudioOutput::ShowPlayFailure(const std::shared_ptr<const BufferFlags>& flags) {
  // Compares the pointers, not the flag values; clearing the note afterwards makes the message
  // appear once.
  if (flags == nullptr || flags != failedFlags_) return;
  failedFlags_.reset();
  ShowDeviceError(static_cast<int16_t>(kDeviceError));
}

int16_t AudioOutput::QueueBuffer(int32_t byteCount, const uint8_t* address) {
  waveHeader_ = BufferHeader{};
  waveHeader_.data = address;
  waveHeader_.bufferLength = byteCount > 0 ? static_cast<uint32_t>(byteCount) : 0;
  // New flags for each buffer, so whoever still holds the previous ones never sees this buffer's
  // end in them.
  waveHeader_.flags = std::make_shared<BufferFlags>(0);
  if (deviceOpen_ != 1) return -static_cast<int16_t>(kDeviceInvalidHandle);
  // A negative count or no address would send the device reading out of
  // bounds: refuse it as a failed preparation.
  uint32_t prepared = byteCount < 0 || address == nullptr ? kDeviceInvalidParam
                                                          : device_.PrepareHeader(waveHeader_);
  if (prepared != kDeviceOk) {
    ResetAndClose();
    // Negative for preparation, positive for writing: the sign tells the caller which step failed.
    return static_cast<int16_t>(-Code16(prepared));
  }
  uint32_t written = device_.Write(waveHeader_);
  if (written == kDeviceOk) return 0;
  ResetAndClose();
  return Code16(written);
}

void AudioOutput::StopPlayback() {
  if (deviceOpen_ == 1) ResetAndClose();
}

bool AudioOutput::HeaderDone() const {
  // The flags are null until the first queue, which counts as not done.
  return waveHeader_.flags != nullptr && (waveHeader_.flags->load() & kHeaderDone) != 0;
}

}  // namespace nadavex
