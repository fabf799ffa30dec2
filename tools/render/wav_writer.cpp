/*
 * Writes a WAV file in one pass, with the header stating the sample count before any sample
 * exists. Calls go Open, then Append as often as needed, then Finish, which commits the file only
 * if the count matches. A wrong count discards the file through Fail.
 */
#include "render/wav_writer.h"

#include <vector>

#include "sound/wav_file.h"

namespace nadavex::render {

bool WavWriter::Fail(std::string message, std::string* error) {
  if (error) *error = std::move(message);
  file_.Discard();
  return false;
}

bool WavWriter::Open(const files::FileTarget& target, uint64_t samples, std::string* error) {
  written_ = 0;
  announced_ = samples;
  if (samples > sounds::kMostWavSamples) {
    return Fail("the output is longer than a WAV file can hold", error);
  }
  files::WriteOptions options;
  options.otherObjects = files::OtherObjects::kWriteInPlace;
  options.temporaryPrefix = ".nadavex-render-";
  options.watch = &cleanup_;
  if (!file_.Open(target, options, error)) return false;
  return file_.Append(sounds::WavHeader16Mono(static_cast<uint32_t>(samples), rate_), error);
}

bool WavWriter::Append(std::span<const int16_t> samples, std::string* error) {
  // Since written_ never passes announced_, the unsigned subtraction cannot wrap. With 100
  // announced and 90 written, 11 more are refused before any of them is written.
  if (samples.size() > announced_ - written_) {
    return Fail("the render came out longer than the " + std::to_string(announced_) +
                    " samples announced in the header",
                error);
  }
  std::vector<uint8_t> bytes;
  sounds::AppendWavSamples16(bytes, samples);
  written_ += samples.size();
  return file_.Append(bytes, error);
}

bool WavWriter::Finish(std::string* error) {
  // Append already stops a surplus, so after a successful Open this catches a render that came out
  // short.
  if (written_ != announced_) {
    return Fail("the render came out " + std::to_string(written_) + " samples long, not the " +
                    std::to_string(announced_) + " announced in the header",
                error);
  }
  return file_.Commit(error);
}

}  // namespace nadavex::render
