#include "wav_writer.h"

#include <array>
#include <vector>

#include "wav_file.h"

namespace nadavex::render {

bool WavWriter::Open(const std::string& path, std::string* error) {
  samples_ = 0;
  if (!file_.Open(path, error)) return false;
  // Room for the header, filled in by Finish once the count is known.
  const std::array<uint8_t, sounds::kWavHeaderBytes> placeholder{};
  return file_.Append(placeholder, error);
}

bool WavWriter::Append(std::span<const int16_t> samples, std::string* error) {
  if (samples_ + samples.size() > sounds::kMostWavSamples) {
    if (error) *error = "the output is longer than a WAV file can hold";
    file_.Discard();
    return false;
  }
  std::vector<uint8_t> bytes;
  sounds::appendWavSamples16(bytes, samples);
  samples_ += samples.size();
  return file_.Append(bytes, error);
}

bool WavWriter::Finish(std::string* error) {
  const auto header = sounds::wavHeader16Mono(static_cast<uint32_t>(samples_), rate_);
  return file_.WriteAt(0, header, error) && file_.Commit(error);
}

}  // namespace nadavex::render
