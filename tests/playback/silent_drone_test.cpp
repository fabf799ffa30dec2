// The in-memory silent drone is a proper mono 16-bit wave file of four
// seconds of silence, whose header sizes agree with its length.
#include "playback/silent_drone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "gamasynth.h"

namespace nadavex {
namespace {

// Binary mode and the unformatted iterators keep every byte, whitespace included. A file that
// cannot be opened gives an empty vector, which the size check in the test then catches.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Joins `width` little-endian bytes into a number, starting from the highest address: 10 00 00 00
// in hex at width 4 gives 16. Nothing checks the range, so the caller must know that `at + width`
// lies within `bytes`.
uint32_t Field(const std::vector<uint8_t>& bytes, std::size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(SilentDroneTest, HeaderDescribesTheSilenceThatFollows) {
  SilentDrone drone;
  const std::string path = drone.Path();
  ASSERT_FALSE(path.empty());
  const std::vector<uint8_t> bytes = ReadAll(path);
  constexpr std::size_t kHeader = GAMASYNTH_DRONE_HEADER_BYTES;
  // Four seconds of two-byte samples. This is an ASSERT because the header reads below index into
  // `bytes` unchecked.
  ASSERT_EQ(bytes.size(), kHeader + 4 * 2 * GAMASYNTH_SAMPLE_RATE);

  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out the eight bytes of its own tag and size field.
  EXPECT_EQ(Field(bytes, 4, 4), bytes.size() - 8) << "RIFF chunk size";
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Field(bytes, 16, 4), 16u);
  EXPECT_EQ(Field(bytes, 20, 2), 1u) << "PCM";
  EXPECT_EQ(Field(bytes, 22, 2), 1u) << "mono";
  EXPECT_EQ(Field(bytes, 24, 4), static_cast<uint32_t>(GAMASYNTH_SAMPLE_RATE));
  EXPECT_EQ(Field(bytes, 28, 4), 2u * GAMASYNTH_SAMPLE_RATE) << "bytes per second";
  EXPECT_EQ(Field(bytes, 32, 2), 2u) << "block align";
  EXPECT_EQ(Field(bytes, 34, 2), 16u) << "bits per sample";
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(Field(bytes, 40, 4), bytes.size() - kHeader) << "data chunk size";

  // ASSERT ends the test at the first nonzero byte instead of reporting thousands.
  for (std::size_t i = kHeader; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  // The same file on every call.
  EXPECT_EQ(drone.Path(), path);
}

}  // namespace
}  // namespace nadavex
