#include "veena_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "harmonic_table.h"
#include "sound_constants.h"
#include "veena_ranges.h"

namespace nadavex::sounds {
namespace {

constexpr int kShapedStages = kVeenaStages - 1;  // the last stage is silence

// Levels of a string model with a curved bridge, lowest range (dB re h1 at
// the pluck), at the stage times 0, 0.12, 0.80, 1.30 and 2.20 s.
constexpr std::array<int, 10> kLowHarmonics = {1, 2, 3, 4, 6, 8, 12, 16, 20, 25};
constexpr std::array<std::array<double, 10>, kShapedStages> kLowLevels = {{
    {0, -1, -2, -4, -10, -25, -13, -26, -16, -24},
    {-2, -3, -3, -4, -10, -19, -14, -18, -26, -30},
    {-10, -11, -12, -13, -15, -16, -21, -37, -39, -43},
    {-16, -18, -18, -19, -20, -21, -30, -38, -38, -56},
    {-26, -28, -29, -29, -30, -33, -44, -56, -71, -59},
}};

// The same model in the highest range, harmonics 1-6.
constexpr std::array<std::array<double, 6>, kShapedStages> kHighLevels = {{
    {0, -1, -2, -3, -6, -10},
    {-3, -3, -5, -6, -9, -12},
    {-14, -18, -24, -32, -42, -54},
    {-20, -26, -37, -51, -69, -91},
    {-31, -42, -60, -86, -114, -125},
}};

// Lowest range: linear in dB between the measured harmonics.
double lowLevel(int stage, int h) {
  const auto& row = kLowLevels[static_cast<std::size_t>(stage)];
  if (h <= kLowHarmonics.front()) return row.front();
  for (std::size_t i = 1; i < kLowHarmonics.size(); ++i) {
    if (h <= kLowHarmonics[i]) {
      const double t =
          static_cast<double>(h - kLowHarmonics[i - 1]) / (kLowHarmonics[i] - kLowHarmonics[i - 1]);
      return row[i - 1] + t * (row[i] - row[i - 1]);
    }
  }
  return row.back();
}

// Highest range: beyond h6 the last slope of each stage continues.
double highLevel(int stage, int h) {
  const auto& row = kHighLevels[static_cast<std::size_t>(stage)];
  if (h <= 6) return row[static_cast<std::size_t>(h - 1)];
  return row[5] + (h - 6) * (row[5] - row[4]);
}

// Sets with more than 20 harmonics (h / N above 1/4) leave interpolation
// images strong enough to alias audibly into the band; a cos^2 taper over
// their top 40 % of harmonics keeps the residue under -36 dB at every pitch
// of the lowest range (measured; a taper over the top third left -35.4 dB).
constexpr int kTaperAbove = 20;
constexpr double kTaperFrom = 0.6;

double taperDb(int h, int harmonics) {
  const double start = kTaperFrom * harmonics;
  if (harmonics <= kTaperAbove || h <= start) return 0.0;
  const double c = std::cos(std::numbers::pi / 2.0 * (h - start) / (harmonics + 1 - start));
  return 20.0 * std::log10(c * c);
}

}  // namespace

int veenaHarmonicCount(int set) {
  const double top = kVeenaSetHighHz[static_cast<std::size_t>(set)];
  return static_cast<int>(std::floor(kHighestHarmonicHz / top));
}

StageLevels veenaStageLevels(int set) {
  // The middle ranges lie between the two measured ones, placed by the log
  // of their design pitch.
  const double w = std::log(veenaDesignHz(set) / veenaDesignHz(0)) /
                   std::log(veenaDesignHz(kVeenaSetsUsed - 1) / veenaDesignHz(0));
  const int harmonics = veenaHarmonicCount(set);
  StageLevels levels(kShapedStages, std::vector<double>(static_cast<std::size_t>(harmonics)));
  for (int k = 0; k < kShapedStages; ++k) {
    for (int h = 1; h <= harmonics; ++h) {
      levels[static_cast<std::size_t>(k)][static_cast<std::size_t>(h - 1)] =
          (1.0 - w) * lowLevel(k, h) + w * highLevel(k, h) + taperDb(h, harmonics);
    }
  }
  return levels;
}

WaveTableFile makeVeenaTables() {
  struct Shaped {
    std::vector<std::vector<double>> periods;
    double rms = 0.0;   // of stage 0 as played
    double peak = 0.0;  // over every stage's samples
  };
  std::vector<Shaped> shaped(kVeenaSetsUsed);
  for (int set = 0; set < kVeenaSetsUsed; ++set) {
    Shaped& s = shaped[static_cast<std::size_t>(set)];
    std::vector<std::vector<double>> amplitudes;
    for (const auto& stage : veenaStageLevels(set)) {
      amplitudes.emplace_back();
      for (double db : stage) amplitudes.back().push_back(dbToAmplitude(db));
    }
    const std::vector<int> signs = gentleStartSigns(amplitudes, kTableLength);
    s.rms = harmonicRms(amplitudes.front());
    for (const auto& stage : amplitudes) {
      s.periods.push_back(harmonicPeriod(stage, kTableLength, signs));
      s.peak = std::max(s.peak, peakOf(s.periods.back()));
    }
  }
  // One stage-0 loudness for all sets, as high as the peakiest set allows.
  double rms = kPeakLimit;
  for (const Shaped& s : shaped) rms = std::min(rms, kPeakLimit * s.rms / s.peak);

  WaveTableFile file;
  for (int set = 0; set < kTableSets; ++set) {
    const Shaped& s = shaped[static_cast<std::size_t>(std::min(set, kVeenaSetsUsed - 1))];
    TableSet tables;
    for (const auto& period : s.periods) tables.stages.push_back(quantise(period, rms / s.rms));
    tables.stages.push_back(Table(kTableLength, 0));
    file.sets.push_back(std::move(tables));
  }
  return file;
}

}  // namespace nadavex::sounds
