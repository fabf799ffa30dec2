/*
 * Converts 16-bit mono samples to and from the bytes of a wave file, and moves those bytes to and
 * from disk. Encoding lays down the header and appends the samples behind it before the whole
 * buffer goes to the file writer. Decoding accepts a single layout: the header fields are checked
 * at fixed offsets before the sample vector is sized or filled. Multi-byte values are built by
 * shifts, so the result does not depend on the host's byte order.
 */
#include "sound/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "files/write_whole_file.h"

namespace nadavex::sounds {
namespace {

void PutU16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v & 0xFF);
  at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Reads b[at] and b[at + 1] with no bounds check; the caller must have tested the size first, as
// DecodeWav16Mono does.
std::uint32_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}

std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
  return GetU16(b, at) | (GetU16(b, at + 2) << 16);
}

// The five chars are a four-letter literal and its terminator, which the comparison leaves out.
bool HasTag(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> WavHeader16Mono(std::uint32_t samples,
                                                          std::int32_t sampleRate) {
  return wav::Header16Mono(samples, static_cast<std::uint32_t>(sampleRate));
}

void AppendWavSamples16(std::vector<std::uint8_t>& out, std::span<const std::int16_t> samples) {
  const std::size_t start = out.size();
  out.resize(start + samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE and is stored as FE
    // FF.
    PutU16(&out[start + 2 * i], static_cast<std::uint16_t>(samples[i]));
  }
}

std::vector<std::uint8_t> EncodeWav16Mono(std::span<const std::int16_t> samples,
                                          std::int32_t sampleRate) {
  const auto header = WavHeader16Mono(static_cast<std::uint32_t>(samples.size()), sampleRate);
  std::vector<std::uint8_t> out(header.begin(), header.end());
  AppendWavSamples16(out, samples);
  return out;
}

bool WriteWav16Mono(const std::string& path, std::span<const std::int16_t> samples,
                    std::int32_t sampleRate, std::string* error) {
  files::UserFileRules rules;
  rules.write.otherObjects = files::OtherObjects::kWriteInPlace;
  return files::WriteWholeFile(path, EncodeWav16Mono(samples, sampleRate), rules, error);
}

std::optional<Wav16Mono> DecodeWav16Mono(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kWavHeaderBytes) return std::nullopt;
  if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE") || !HasTag(bytes, 12, "fmt ") ||
      !HasTag(bytes, 36, "data")) {
    return std::nullopt;
  }
  // A 16-byte format chunk, PCM (1), one channel, two bytes per frame and 16 bits per sample.
  if (GetU32(bytes, 16) != 16 || GetU16(bytes, 20) != 1 || GetU16(bytes, 22) != 1 ||
      GetU16(bytes, 32) != 2 || GetU16(bytes, 34) != 16) {
    return std::nullopt;
  }
  const std::uint32_t rate = GetU32(bytes, 24);
  const std::uint32_t dataBytes = GetU32(bytes, 40);
  // The upper bound on the rate also keeps rate * 2 within 32 bits. The data must fill the rest of
  // the file exactly, so extra chunks behind it are refused: three samples need dataBytes 6, a
  // RIFF size of 42 and 50 bytes in all.
  if (rate == 0 || rate > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
      GetU32(bytes, 28) != rate * 2 || dataBytes % 2 != 0 ||
      dataBytes != bytes.size() - kWavHeaderBytes || GetU32(bytes, 4) != 36 + dataBytes) {
    return std::nullopt;
  }
  Wav16Mono wav;
  wav.sampleRate = static_cast<std::int32_t>(rate);
  wav.samples.resize(dataBytes / 2);
  for (std::size_t i = 0; i < wav.samples.size(); ++i) {
    wav.samples[i] = static_cast<std::int16_t>(GetU16(bytes, kWavHeaderBytes + 2 * i));
  }
  return wav;
}

std::optional<Wav16Mono> ReadWav16Mono(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  return DecodeWav16Mono(bytes);
}

}  // namespace nadavex::sounds
