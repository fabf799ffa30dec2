#pragma once

#include <cstdint>

namespace nadavex {

// Result codes of an audio device, numbered like the classic wave-out codes
// so that the play driver's messages keep their meaning: 0 is success, 4 means
// the device is held by another program, any other value is a failure.
inline constexpr uint32_t kDeviceOk = 0;
inline constexpr uint32_t kDeviceError = 1;
inline constexpr uint32_t kDeviceAllocated = 4;
inline constexpr uint32_t kDeviceInvalidHandle = 5;
inline constexpr uint32_t kDeviceNoDriver = 6;
inline constexpr uint32_t kDeviceInvalidParam = 11;
inline constexpr uint32_t kDeviceBadFormat = 32;
inline constexpr uint32_t kDeviceStillPlaying = 33;
inline constexpr uint32_t kDeviceUnprepared = 34;

}  // namespace nadavex
