// Canonical PCM wave files: 16-bit mono samples behind the classic 44-byte
// RIFF header, the form every player reads and the library's drone loader
// expects (it skips exactly GAMASYNTH_DRONE_HEADER_BYTES).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "playback/wav_header/wav_header.h"

namespace nadavex::sounds {

inline constexpr std::size_t kWavHeaderBytes = wav::kHeaderBytes;
// The RIFF size (36 + 2 per sample) is a 32-bit field.
inline constexpr std::uint64_t kMostWavSamples = (0xFFFFFFFFull - 36) / 2;

// The header of a file of `samples` samples at `sampleRate` per second:
// RIFF/WAVE, a "fmt " chunk of 16 bytes and the "data" chunk's size, every
// field low byte first. A writer that streams can fill it in last.
std::array<std::uint8_t, kWavHeaderBytes> WavHeader16Mono(std::uint32_t samples,
                                                          std::int32_t sampleRate);

// Appends the samples' bytes as they follow the header, low byte first.
void AppendWavSamples16(std::vector<std::uint8_t>& out, std::span<const std::int16_t> samples);

// The whole file as bytes: the header above, then the samples.
std::vector<std::uint8_t> EncodeWav16Mono(std::span<const std::int16_t> samples,
                                          std::int32_t sampleRate);

// Writes the file whole or not at all: under a temporary name beside it,
// renamed over `path` once complete (a device or FIFO is written in place).
// False (and `error` filled, with the system's reason) when that fails, and
// then a file already at `path` is as it was.
bool WriteWav16Mono(const std::string& path, std::span<const std::int16_t> samples,
                    std::int32_t sampleRate, std::string* error = nullptr);

struct Wav16Mono {
  std::int32_t sampleRate = 0;
  std::vector<std::int16_t> samples;
};

// Reads back a canonical 16-bit mono file as written above. Anything else
// (other layouts, sizes that disagree with the file) gives nullopt.
std::optional<Wav16Mono> DecodeWav16Mono(std::span<const std::uint8_t> bytes);
std::optional<Wav16Mono> ReadWav16Mono(const std::string& path);

}  // namespace nadavex::sounds
