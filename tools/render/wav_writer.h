#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/whole_file_writer.h"
#include "render/signal_cleanup.h"

namespace nadavex::render {

// Streams 16-bit mono samples into a WAV file of any length (the same bytes
// as sounds::EncodeWav16Mono of the whole), whole or not at all. The
// number of samples is known before the render, so the header goes first
// and the file is written in one pass, which a pipe or a device needs; a
// render that comes out longer or shorter than announced fails. Devices,
// FIFOs, sockets and standard output are written in place; an unfinished
// file goes when a signal ends the render.
class WavWriter {
 public:
  explicit WavWriter(int32_t rate) : rate_(rate) {}

  bool Open(const files::FileTarget& target, uint64_t samples, std::string* error);
  bool Append(std::span<const int16_t> samples, std::string* error);
  // Checks the count and gives the file its name.
  bool Finish(std::string* error);

  uint64_t SamplesWritten() const { return written_; }

 private:
  bool Fail(std::string message, std::string* error);

  int32_t rate_;
  uint64_t announced_ = 0;
  uint64_t written_ = 0;
  SignalCleanupWatch cleanup_;
  files::WholeFileWriter file_;
};

}  // namespace nadavex::render
