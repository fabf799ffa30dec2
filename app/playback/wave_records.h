#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace nadavex {

inline constexpr uint16_t kFormatPcm = 1;

// The format handed to the device: the fields of a PCM wave format record,
// in their classic order.
struct PcmFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
  bool operator==(const PcmFormat&) const = default;
};

// Flag bits of a queued buffer. Only the device sets kHeaderDone, from its own
// thread, when the last sample has played or when it is reset.
inline constexpr uint32_t kHeaderDone = 1;
inline constexpr uint32_t kHeaderPrepared = 2;
using BufferFlags = std::atomic<uint32_t>;

// The one buffer header, reused for every buffer that is queued. Each queued
// buffer gets a fresh flags object: a wait holds on to the flags of the buffer
// it queued, so a later queue (by a request nested inside that wait) can
// neither clear nor replace the flag the wait is watching.
struct BufferHeader {
  const uint8_t* data = nullptr;
  uint32_t bufferLength = 0;
  uint32_t bytesRecorded = 0;
  uint32_t user = 0;
  std::shared_ptr<BufferFlags> flags;
  uint32_t loops = 0;
};

}  // namespace nadavex
