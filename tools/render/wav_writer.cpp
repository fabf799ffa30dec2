#include "wav_writer.h"

#include <vector>

namespace nadavex::render {
namespace {

void PutU16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void PutU32(uint8_t* at, uint32_t v) {
  PutU16(at, v & 0xFFFF);
  PutU16(at + 2, v >> 16);
}

void PutTag(uint8_t* at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(tag[i]);
}

}  // namespace

std::array<uint8_t, kWavHeaderBytes> WavHeader16Mono(uint32_t samples, int32_t rate) {
  const uint32_t dataBytes = samples * 2;
  const auto perSecond = static_cast<uint32_t>(rate);
  std::array<uint8_t, kWavHeaderBytes> h{};
  PutTag(&h[0], "RIFF");
  PutU32(&h[4], 36 + dataBytes);
  PutTag(&h[8], "WAVE");
  PutTag(&h[12], "fmt ");
  PutU32(&h[16], 16);             // size of the format chunk
  PutU16(&h[20], 1);              // PCM
  PutU16(&h[22], 1);              // mono
  PutU32(&h[24], perSecond);      // samples per second
  PutU32(&h[28], perSecond * 2);  // bytes per second
  PutU16(&h[32], 2);              // bytes per sample frame
  PutU16(&h[34], 16);             // bits per sample
  PutTag(&h[36], "data");
  PutU32(&h[40], dataBytes);
  return h;
}

bool WavWriter::Open(const std::string& path, std::string* error) {
  samples_ = 0;
  if (!file_.Open(path, error)) return false;
  // Room for the header, filled in by Finish once the count is known.
  const std::array<uint8_t, kWavHeaderBytes> placeholder{};
  return file_.Append(placeholder, error);
}

bool WavWriter::Append(std::span<const int16_t> samples, std::string* error) {
  if (samples_ + samples.size() > kMostWavSamples) {
    if (error) *error = "the output is longer than a WAV file can hold";
    file_.Discard();
    return false;
  }
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    PutU16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
  }
  samples_ += samples.size();
  return file_.Append(bytes, error);
}

bool WavWriter::Finish(std::string* error) {
  const auto header = WavHeader16Mono(static_cast<uint32_t>(samples_), rate_);
  return file_.WriteAt(0, header, error) && file_.Commit(error);
}

}  // namespace nadavex::render
