// The fade-in and release put on every play before it reaches the device.
#include "playback/edge_fades.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace nadavex {
namespace {

std::vector<int16_t> Constant(std::size_t n, int16_t value) {
  return std::vector<int16_t>(n, value);
}

// The full fades are 55 and 1100 samples, about 5 and 100 ms at 11025 Hz. Of 5000 samples, those
// from 55 to 3899 stay as they were.
TEST(EdgeFadesTest, FiveMillisecondsInAndAHundredOutWithTruncatingDivision) {
  // Both signs are tried because truncation has to be symmetric: -10000 / 56 gives -178, where
  // rounding down would give -179.
  for (int16_t v : {int16_t{10000}, int16_t{-10000}}) {
    std::vector<int16_t> s = Constant(5000, v);
    ApplyEdgeFades(s);
    const int sign = v < 0 ? -1 : 1;
    // (i + 1) / 56 at the start, (j + 1) / 1101 at the end, toward zero.
    EXPECT_EQ(s[0], sign * 178);
    EXPECT_EQ(s[1], sign * 357);
    EXPECT_EQ(s[54], sign * 9821);
    EXPECT_EQ(s[55], v);
    EXPECT_EQ(s[3899], v);
    EXPECT_EQ(s[3900], sign * 9990);
    EXPECT_EQ(s[4998], sign * 18);
    EXPECT_EQ(s[4999], sign * 9);
  }
}

// The product is formed before the division and needs more than sixteen bits: 32767 * 1100 is
// 36043700.
TEST(EdgeFadesTest, FullScaleSamplesDoNotOverflow) {
  std::vector<int16_t> s = {-32768, 32767, -32768, 32767};
  s.insert(s.end(), 4996, -32768);
  // Puts a positive peak on the first sample of the release, which starts at 5000 - 1100 = 3900.
  s[3900] = 32767;
  ApplyEdgeFades(s);
  EXPECT_EQ(s[0], -585);      // -32768 / 56
  EXPECT_EQ(s[1], 1170);      // 32767 * 2 / 56
  EXPECT_EQ(s[54], -32182);   // -32768 * 55 / 56
  EXPECT_EQ(s[3900], 32737);  // 32767 * 1100 / 1101
  EXPECT_EQ(s[4999], -29);    // -32768 / 1101
}

// Short plays fade over a quarter of their length at each edge, so the two
// fades never overlap.
struct ShortPlay {
  // A fade is a quarter of the length, rounded down, up to its full size. 443 samples give 110 out
  // while the fade-in has already stopped at 55; 4404 would give 1101 and is held to 1100.
  std::size_t n;
  std::size_t fadeIn;
  std::size_t fadeOut;
};

std::string ShortPlayName(const ::testing::TestParamInfo<ShortPlay>& info) {
  return "Samples" + std::to_string(info.param.n);
}

class ShortPlayTest : public ::testing::TestWithParam<ShortPlay> {};

TEST_P(ShortPlayTest, FadesOverAQuarterAtMost) {
  const auto [n, fadeIn, fadeOut] = GetParam();
  std::vector<int16_t> s = Constant(n, 30000);
  ApplyEdgeFades(s);
  std::vector<int16_t> expected = Constant(n, 30000);
  // Dividing by one more than the fade's length keeps its first sample above zero and its last
  // below full level. Four samples of 30000 become 15000, 30000, 30000, 15000.
  for (std::size_t i = 0; i < fadeIn; ++i) {
    expected[i] =
        static_cast<int16_t>(30000 * static_cast<int>(i + 1) / static_cast<int>(fadeIn + 1));
  }
  for (std::size_t j = 0; j < fadeOut; ++j) {
    expected[n - 1 - j] =
        static_cast<int16_t>(30000 * static_cast<int>(j + 1) / static_cast<int>(fadeOut + 1));
  }
  EXPECT_EQ(s, expected);
}

// The lengths lie on both sides of each limit: 3 and 4 for the first fade at all, 219 and 220 for
// the full fade-in, 4403 and 4404 for the full release. Length 0 checks that an empty play is
// accepted.
INSTANTIATE_TEST_SUITE_P(Lengths, ShortPlayTest,
                         ::testing::Values(ShortPlay{0, 0, 0}, ShortPlay{3, 0, 0},
                                           ShortPlay{4, 1, 1}, ShortPlay{7, 1, 1},
                                           ShortPlay{219, 54, 54}, ShortPlay{220, 55, 55},
                                           ShortPlay{443, 55, 110}, ShortPlay{444, 55, 111},
                                           ShortPlay{4403, 55, 1100}, ShortPlay{4404, 55, 1100}),
                         ShortPlayName);

// A drone rendered phrase by phrase, shaped piece by piece, equals the
// whole play shaped at once, whichever piece an edge falls in.
TEST(EdgeFadesTest, APlayShapedInPiecesEqualsItShapedWhole) {
  std::vector<int16_t> whole(5000);
  // Neighbouring samples all differ, so a piece shaped at the wrong position would show.
  std::iota(whole.begin(), whole.end(), int16_t{-500});
  std::vector<int16_t> expected = whole;
  ApplyEdgeFades(expected);
  // The splits put piece borders inside the fade-in (30 + 40 crosses sample 55), exactly on both
  // edges (55, 3845, 1100) and inside the release, down to a last piece of one sample.
  const std::vector<std::vector<std::size_t>> splits = {
      {5000},       {1, 4999},     {30, 40, 4930},  {2500, 2500},
      {3900, 1100}, {4950, 49, 1}, {55, 3845, 1100}};
  for (const auto& sizes : splits) {
    std::vector<int16_t> pieces = whole;
    std::size_t offset = 0;
    for (std::size_t size : sizes) {
      // The offset and the total length tell the function where the piece lies in the play.
      // Without them each piece would be faded at its own two ends.
      ApplyEdgeFades(std::span(pieces).subspan(offset, size), static_cast<int64_t>(offset),
                     static_cast<int64_t>(whole.size()));
      offset += size;
    }
    EXPECT_EQ(pieces, expected) << ::testing::PrintToString(sizes);
  }
}

}  // namespace
}  // namespace nadavex
