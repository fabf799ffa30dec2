#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "atomic_file.h"

namespace nadavex::render {

inline constexpr std::size_t kWavHeaderBytes = 44;
// A RIFF file counts its size in 32 bits.
inline constexpr uint64_t kMostWavSamples = (0xFFFFFFFFull - 36) / 2;

// The canonical 44-byte header of a 16-bit mono PCM file with `samples`
// samples at `rate` per second, every field low byte first.
std::array<uint8_t, kWavHeaderBytes> WavHeader16Mono(uint32_t samples, int32_t rate);

// Streams 16-bit mono samples into a WAV file of any length, written
// through an AtomicFile: the samples go out as they come, and the header,
// which counts them, is written last.
class WavWriter {
 public:
  explicit WavWriter(int32_t rate) : rate_(rate) {}

  bool Open(const std::string& path, std::string* error);
  bool Append(std::span<const int16_t> samples, std::string* error);
  // Writes the header and gives the file its name.
  bool Finish(std::string* error);

  uint64_t SamplesWritten() const { return samples_; }

 private:
  int32_t rate_;
  uint64_t samples_ = 0;
  AtomicFile file_;
};

}  // namespace nadavex::render
