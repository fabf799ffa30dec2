#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gamasynth.h"
#include "playback/audio_device.h"
#include "playback/host_services.h"
#include "playback/memory_blocks.h"
#include "playback/wave_records.h"

namespace nadavex {

// The two play buffers, the drone buffer and the rate they are rendered at,
// as the library's header sizes them.
inline constexpr int32_t kPlayBufferBytes = GAMASYNTH_PLAY_BUFFER_BYTES;
inline constexpr int32_t kDroneBufferBytes = GAMASYNTH_DRONE_BUFFER_BYTES;
inline constexpr int32_t kDefaultSampleRate = GAMASYNTH_SAMPLE_RATE;

// The lowest layer of the play engine: the three sample buffers, the format
// check of the default output device, and one open, queue and stop of that
// device per note. Used from the user-interface thread only; the device's
// own thread writes nothing here but the done flag of a queued buffer.
class AudioOutput {
 public:
  AudioOutput(AudioDevice& device, MemoryBlocks& memory, HostServices& host);
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  // Stops the device and releases what MemStatus says is still held.
  ~AudioOutput();

  // 16 when the device takes 16-bit mono PCM at SampleRate, plus 8 for 8-bit;
  // WaveFormat is left in its 8-bit state.
  int16_t CheckDeviceFormats();
  // The formats CheckDeviceFormats asks about at `rate`, in its order:
  // 16-bit, then 8-bit mono PCM.
  static std::array<PcmFormat, 2> CheckedFormats(int32_t rate);
  // Why the device refused 16-bit output, the program's only output, at the
  // last CheckDeviceFormats, in one line naming the device; empty when it
  // took it or gave no reason.
  const std::string& FormatRefusal() const { return formatRefusal_; }
  // Acquires PlayBufferA, PlayBufferB and DroneBuffer: 1, or -1 to -6 for the
  // step that failed, keeping what was acquired. The result is also stored
  // in MemStatus. Blocks still held from an earlier call are released first.
  int16_t AllocateBuffers();
  // Releases exactly what AllocateBuffers held when it returned `status`, in
  // the order A, B, drone, unlocking a block before freeing it; sets
  // MemStatus to 0. Any other status releases nothing.
  void ReleaseBuffers(int16_t status);
  // Opens the device for 16-bit mono output at SampleRate: 0, or the
  // device's code after ShowDeviceError has shown it.
  int16_t OpenWaveDevice();
  // Queues `byteCount` bytes from `address`: 0 when they play; -code when
  // preparing failed; +code when writing failed. On failure the device is
  // reset and closed and nothing will mark the buffer done.
  int16_t QueueBuffer(int32_t byteCount, const uint8_t* address);
  // "Sound Device already in use: release and retry" for 4, "Sound Device
  // error" for any other nonzero code.
  void ShowDeviceError(int16_t code);
  // Resets and closes the device when it is open (marking a queued buffer
  // done); otherwise nothing. A play that the device ended early on a
  // failure is noted for ShowPlayFailure.
  void StopPlayback();
  // "Sound Device error" when the buffer with these flags stopped playing on
  // a device failure; once per failed buffer, and only after the stop that
  // closed its device.
  void ShowPlayFailure(const std::shared_ptr<const BufferFlags>& flags);

  int32_t SampleRate() const { return sampleRate_; }
  void SetSampleRate(int32_t rate) { sampleRate_ = rate; }
  int16_t DeviceOpen() const { return deviceOpen_; }
  int16_t MemStatus() const { return memStatus_; }
  void SetMemStatus(int16_t status) { memStatus_ = status; }
  const PcmFormat& WaveFormat() const { return waveFormat_; }
  const BufferHeader& WaveHeader() const { return waveHeader_; }
  // The flags of the buffer queued last (null before the first queue).
  std::shared_ptr<const BufferFlags> QueuedFlags() const { return waveHeader_.flags; }
  bool HeaderDone() const;

  uint8_t* PlayBufferA() const { return blocks_[0].address; }
  uint8_t* PlayBufferB() const { return blocks_[1].address; }
  uint8_t* DroneBuffer() const { return blocks_[2].address; }
  // True while all three buffers are held.
  bool BuffersHeld() const;

 private:
  struct Block {
    BlockHandle handle = 0;
    uint8_t* address = nullptr;
  };

  void FillWaveFormat16();
  void ResetAndClose();

  AudioDevice& device_;
  MemoryBlocks& memory_;
  HostServices& host_;
  int32_t sampleRate_ = kDefaultSampleRate;
  int16_t deviceOpen_ = 0;
  int16_t memStatus_ = 0;
  PcmFormat waveFormat_{};
  BufferHeader waveHeader_{};
  std::shared_ptr<const BufferFlags> failedFlags_;
  std::string formatRefusal_;
  std::array<Block, 3> blocks_{};
};

}  // namespace nadavex
