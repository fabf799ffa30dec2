#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "output_file.h"

namespace nadavex::render {

// Streams 16-bit mono samples into a WAV file of any length (the same bytes
// as sounds::encodeWav16Mono of the whole) through an OutputFile. The
// number of samples is known before the render, so the header goes first
// and the file is written in one pass, which a pipe or a device needs; a
// render that comes out longer or shorter than announced fails.
class WavWriter {
 public:
  explicit WavWriter(int32_t rate) : rate_(rate) {}

  bool Open(const OutputTarget& target, uint64_t samples, std::string* error);
  bool Append(std::span<const int16_t> samples, std::string* error);
  // Checks the count and gives the file its name.
  bool Finish(std::string* error);

  uint64_t SamplesWritten() const { return written_; }

 private:
  bool Fail(std::string message, std::string* error);

  int32_t rate_;
  uint64_t announced_ = 0;
  uint64_t written_ = 0;
  OutputFile file_;
};

}  // namespace nadavex::render
