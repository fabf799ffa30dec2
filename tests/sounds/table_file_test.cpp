// The generated wave-table files as files: what the loader and the
// renderer need of them, and what keeps notes free of clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "data_paths.h"
#include "sound/sound_constants.h"
#include "sounds/flute_design.h"
#include "sounds/generate_sounds.h"
#include "sounds/tbn_file.h"
#include "sounds/veena_design.h"

namespace nadavex::sounds {
namespace {

using testing::BinPath;

bool AllZero(const Table& t) {
  return std::all_of(t.begin(), t.end(), [](std::int16_t s) { return s == 0; });
}

int PeakOf(const Table& t) {
  int p = 0;
  for (std::int16_t s : t) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

struct TableFileCase {
  const char* name;
  int stages;
  bool firstStageSilent;
  // The flute's sustained tones start at 0. The veena's phases, and the
  // flute's breath (stage 0), are free; what their notes need is a quiet
  // first read, measured through the library in veena_targets_test and
  // flute_targets_test.
  bool startsAtZero;
};

void PrintTo(const TableFileCase& c, std::ostream* os) {
  *os << c.name;
}

class TableFile : public ::testing::TestWithParam<TableFileCase> {};

TEST_P(TableFile, HoldsElevenFullSetsThatStayUnderTheLimit) {
  const auto file = ReadTbn(BinPath(GetParam().name), kTableSets);
  ASSERT_TRUE(file);
  for (std::size_t j = 0; j < file->sets.size(); ++j) {
    const TableSet& set = file->sets[j];
    ASSERT_EQ(set.stages.size(), static_cast<std::size_t>(GetParam().stages)) << "set " << j;
    for (std::size_t k = 0; k < set.stages.size(); ++k) {
      const Table& t = set.stages[k];
      ASSERT_EQ(t.size(), static_cast<std::size_t>(kTableLength)) << "set " << j << " stage " << k;
      if (GetParam().startsAtZero && k > 0) {
        EXPECT_EQ(t[0], 0) << "set " << j << " stage " << k;
      }
      EXPECT_LE(PeakOf(t), kPeakLimit) << "set " << j << " stage " << k;
    }
    // Every note ends on the silent last stage.
    EXPECT_TRUE(AllZero(set.stages.back())) << "set " << j;
    EXPECT_EQ(AllZero(set.stages.front()), GetParam().firstStageSilent) << "set " << j;
    for (std::size_t k = 1; k + 1 < set.stages.size(); ++k) {
      EXPECT_FALSE(AllZero(set.stages[k])) << "set " << j << " stage " << k;
    }
  }
}

TEST_P(TableFile, HasNoBytesBeyondItsElevenSets) {
  const std::size_t expected =
      2 + static_cast<std::size_t>(kTableSets) * (2 + 2 * GetParam().stages * kTableLength);
  const auto file = ReadTbn(BinPath(GetParam().name), kTableSets);
  ASSERT_TRUE(file);
  const auto bytes = EncodeTbn(*file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), expected);
  EXPECT_FALSE(ReadTbn(BinPath(GetParam().name), kTableSets + 1)) << "file longer than 11 sets";
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, TableFile,
    ::testing::Values(TableFileCase{kVeenaTableFile, kVeenaStages, false, false},
                      TableFileCase{kFluteTableFile, kFluteStages, false, true}),
    [](const auto& info) {
      return std::string(info.param.stages == kVeenaStages ? "Veena" : "Flute");
    });

// Stage-0 loudness matches across the veena's ranges, so moving the tuned
// note across a range boundary does not jump in level.
TEST(VeenaTables, StageZeroHasTheSameRmsInEveryRange) {
  const auto file = ReadTbn(BinPath(kVeenaTableFile), kTableSets);
  ASSERT_TRUE(file);
  auto rmsOf = [](const Table& t) {
    double sum = 0;
    for (std::int16_t s : t) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(t.size()));
  };
  const double reference = rmsOf(file->sets[0].stages[0]);
  for (std::size_t j = 1; j < 5; ++j) {
    // Table RMS includes the small pre-emphasis of upper harmonics.
    EXPECT_NEAR(rmsOf(file->sets[j].stages[0]) / reference, 1.0, 0.05) << "set " << j;
  }
}

}  // namespace
}  // namespace nadavex::sounds
