#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "atomic_file.h"

namespace nadavex::render {

// Streams 16-bit mono samples into a WAV file of any length (the same bytes
// as sounds::encodeWav16Mono of the whole), written through an AtomicFile:
// the samples go out as they come, and the header, which counts them, is
// written last.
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
