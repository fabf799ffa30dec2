/*
 * Checks the numbers that go into a note script: the veena's table set, the pitch word, and the
 * set word of the finished script. The first two are called directly over rows of values, one test
 * per row. The last test goes through MakeNoteScript and shows that the veena's set follows the
 * frequency while the other instruments keep a fixed one.
 */
#include "playback/note_scripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "case_names.h"
#include "playback/play_driver.h"

namespace nadavex {
namespace {

struct SetCase {
  float freq;
  int16_t set;
};

// GoogleTest finds this by the argument's type, so it has to stay in the struct's own namespace.
void PrintTo(const SetCase& c, std::ostream* os) {
  *os << c.freq << " Hz in set " << c.set;
}

class VeenaTableSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(VeenaTableSetTest, ChoosesTheSetByWholeNumberBounds) {
  EXPECT_EQ(PlayDriver::VeenaTableSet(GetParam().freq), GetParam().set) << GetParam().freq;
}

// An upper bound belongs to the lower set: 200 Hz is still set 0, 240 set 1, 320 set 2 and 400 set
// 3. The nextafter row is the first float above 200 and already gives 1, so the frequency must not
// be rounded or cut to a whole number before it is compared.
INSTANTIATE_TEST_SUITE_P(Bounds, VeenaTableSetTest,
                         ::testing::Values(SetCase{200.0f, 0}, SetCase{200.8f, 1},
                                           SetCase{240.0f, 1}, SetCase{240.5f, 2},
                                           SetCase{320.0f, 2}, SetCase{320.5f, 3},
                                           SetCase{400.0f, 3}, SetCase{400.5f, 4},
                                           SetCase{401.0f, 4}, SetCase{-13.2f, 0}, SetCase{0.0f, 0},
                                           SetCase{164.8f, 0},
                                           SetCase{std::nextafter(200.0f, 300.0f), 1}),
                         ::nadavex::testing::PrintedCaseName());

struct PitchCase {
  float freq;
  int32_t word;
};

void PrintTo(const PitchCase& c, std::ostream* os) {
  *os << c.freq << " Hz as " << c.word;
}

class PitchWordTest : public ::testing::TestWithParam<PitchCase> {};

// The word is ten times the frequency. 130.25 gives 1302.5, which goes down to the even 1302;
// 130.75 gives 1307.5, which goes up to 1308.
TEST_P(PitchWordTest, RoundsTheExactProductHalfToEven) {
  EXPECT_EQ(PitchWord(GetParam().freq), GetParam().word) << GetParam().freq;
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchWordTest,
                         ::testing::Values(PitchCase{130.25f, 1302}, PitchCase{130.75f, 1308},
                                           PitchCase{164.8f, 1648}, PitchCase{659.2f, 6592},
                                           PitchCase{-13.2f, -132}, PitchCase{-0.25f, -2},
                                           PitchCase{-0.75f, -8}, PitchCase{0.0f, 0},
                                           // Out of 32 bits or not a number: held, never undefined.
                                           PitchCase{1e30f, std::numeric_limits<int32_t>::max()},
                                           PitchCase{-1e30f, std::numeric_limits<int32_t>::min()},
                                           PitchCase{std::numeric_limits<float>::infinity(),
                                                     std::numeric_limits<int32_t>::max()},
                                           PitchCase{std::numeric_limits<float>::quiet_NaN(), 0}),
                         ::nadavex::testing::PrintedCaseName());

TEST(NoteScriptsTest, OtherInstrumentsUseSetThree) {
  for (int32_t instrument : {0, 2, 3, 4}) {
    EXPECT_EQ(MakeNoteScript(180.0f, 70, instrument)[3], 3) << instrument;
  }
  // The same 180 Hz is below the veena's first bound of 200, hence set 0.
  EXPECT_EQ(MakeNoteScript(180.0f, 70, GAMASYNTH_INSTRUMENT_VEENA)[3], 0);
}

}  // namespace
}  // namespace nadavex
