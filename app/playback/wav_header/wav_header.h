// The classic 44-byte RIFF header of a 16-bit mono PCM wave file: the form
// every player reads and the library's drone loader skips unread. The play
// engine writes it for the silence it makes in memory, the sound generator
// for every recording it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gamasynth.h"

namespace nadavex::wav {

inline constexpr std::size_t kHeaderBytes = GAMASYNTH_DRONE_HEADER_BYTES;
static_assert(kHeaderBytes == 44, "the canonical header of a PCM wave file");

// The header of a file of `samples` samples at `sampleRate` per second:
// RIFF/WAVE, a "fmt " chunk of 16 bytes and the "data" chunk's size, every
// field low byte first.
constexpr std::array<std::uint8_t, kHeaderBytes> Header16Mono(std::uint32_t samples,
                                                              std::uint32_t sampleRate) {
  std::array<std::uint8_t, kHeaderBytes> h{};
  auto put = [&h](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      h[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  };
  auto tag = [&h](std::size_t at, const char(&text)[5]) {
    for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  const std::uint32_t dataBytes = samples * 2;
  tag(0, "RIFF");
  put(4, 36 + dataBytes, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  put(16, 16, 4);              // size of the format chunk
  put(20, 1, 2);               // PCM
  put(22, 1, 2);               // mono
  put(24, sampleRate, 4);      // samples per second
  put(28, sampleRate * 2, 4);  // bytes per second
  put(32, 2, 2);               // bytes per sample frame
  put(34, 16, 2);              // bits per sample
  tag(36, "data");
  put(40, dataBytes, 4);
  return h;
}

}  // namespace nadavex::wav
