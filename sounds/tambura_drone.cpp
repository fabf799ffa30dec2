#include "tambura_drone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "deterministic_random.h"
#include "harmonic_table.h"
#include "sound_constants.h"

namespace nadavex::sounds {
namespace {

constexpr double kCount = 0.8;       // seconds per count
constexpr double kFirstPluck = 0.2;  // keeps every onset away from the wrap
constexpr double kOnsetSeconds = 0.005;
constexpr double kFadeSeconds = 0.030;  // before the same string's next pluck
constexpr double kBloomSeconds = 0.12;
constexpr double kBloomDepth = 0.4;
constexpr int kBloomFrom = 10;         // harmonics above this bloom
constexpr double kEdgeSlopeDb = 4.0;   // per harmonic above the band edge
constexpr double kEdgeFloorDb = 22.0;  // the most the edge takes away
constexpr int kEdgeMax = 30;
constexpr double kDroneRmsDbfs = -21.0;
constexpr int kControlStep = 32;  // samples between envelope points

// Band edge on a string model: harmonic number against the fundamental's
// decay since the pluck (dB), from a string decaying 8 dB/s measured at
// 0, 0.4, 0.7, 1.0, 1.5, 2, 3 and 3.7 s.
constexpr std::array<double, 8> kEdgeDecayDb = {0.0, -3.2, -5.6, -8.0, -12.0, -16.0, -24.0, -29.6};
constexpr std::array<double, 8> kEdgeHarmonic = {30.0, 30.0, 19.0, 15.0, 11.0, 9.0, 6.5, 5.0};

double plateauDb(int h) {
  return h == 1 ? 0.0 : -4.0 - 0.2 * (h - 2);
}

}  // namespace

std::vector<TamburaString> tamburaStrings() {
  const double sharpSa = std::pow(2.0, 4.0 / 1200.0);  // +4 cents: the shimmer of two Sa strings
  return {
      {0.75, kFirstPluck, 8.0, 1.0},
      {1.0, kFirstPluck + kCount, 8.0, 1.0},
      {sharpSa, kFirstPluck + 2 * kCount, 8.0, 1.0},
      {0.5, kFirstPluck + 3 * kCount, 6.5, 1.0},
  };
}

double tamburaBandEdge(double decayDb, int harmonics) {
  double edge = kEdgeHarmonic.back();
  if (decayDb >= kEdgeDecayDb.front()) {
    edge = kEdgeHarmonic.front();
  } else {
    for (std::size_t i = 1; i < kEdgeDecayDb.size(); ++i) {
      if (decayDb >= kEdgeDecayDb[i]) {
        const double t = (decayDb - kEdgeDecayDb[i - 1]) / (kEdgeDecayDb[i] - kEdgeDecayDb[i - 1]);
        edge = kEdgeHarmonic[i - 1] + t * (kEdgeHarmonic[i] - kEdgeHarmonic[i - 1]);
        break;
      }
    }
  }
  return edge * std::min(kEdgeMax, harmonics) / kEdgeMax;
}

std::vector<double> renderTamburaCycle(double saHz, std::uint64_t seed) {
  const int length = kDroneCycleSamples;
  const int onset = static_cast<int>(std::lround(kOnsetSeconds * kSampleRate));
  const int fade = static_cast<int>(std::lround(kFadeSeconds * kSampleRate));
  std::vector<double> cycle(static_cast<std::size_t>(length), 0.0);
  DeterministicRandom random(seed);

  for (const TamburaString& string : tamburaStrings()) {
    const double f = saHz * string.ratio;
    const int harmonics = static_cast<int>(std::floor(kHighestHarmonicHz / f));
    std::vector<double> phase(static_cast<std::size_t>(harmonics));
    for (double& p : phase) p = random.uniform();
    const int start = static_cast<int>(std::lround(string.pluckSeconds * kSampleRate));

    // Envelopes at control points, interpolated linearly in between.
    const int points = length / kControlStep + 2;
    std::vector<std::vector<double>> amp(static_cast<std::size_t>(harmonics),
                                         std::vector<double>(static_cast<std::size_t>(points)));
    for (int c = 0; c < points; ++c) {
      const double t = static_cast<double>(c * kControlStep) / kSampleRate;
      const double decayDb = -string.decayDbPerSecond * t;
      const double edge = tamburaBandEdge(decayDb, harmonics);
      const double bloom = 1.0 - kBloomDepth * std::exp(-t / kBloomSeconds);
      for (int h = 1; h <= harmonics; ++h) {
        const double cut = std::clamp(kEdgeSlopeDb * (h - edge), 0.0, kEdgeFloorDb);
        double a = string.gain * dbToAmplitude(decayDb + plateauDb(h) - cut);
        if (h > kBloomFrom) a *= bloom;
        amp[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(c)] = a;
      }
    }

    for (int n = 0; n < length; ++n) {
      double gate = 1.0;
      if (n < onset) gate = 0.5 - 0.5 * std::cos(std::numbers::pi * n / onset);
      if (n >= length - fade) {
        gate = 0.5 + 0.5 * std::cos(std::numbers::pi * (n - (length - fade) + 1) / fade);
      }
      const int c = n / kControlStep;
      const double u = static_cast<double>(n % kControlStep) / kControlStep;
      double x = 0.0;
      for (int h = 1; h <= harmonics; ++h) {
        const auto& a = amp[static_cast<std::size_t>(h - 1)];
        const double level =
            a[static_cast<std::size_t>(c)] +
            u * (a[static_cast<std::size_t>(c + 1)] - a[static_cast<std::size_t>(c)]);
        // Cycles of harmonic h so far, reduced to [0, 1) before the sine.
        const double cycles = h * f * n / kSampleRate + phase[static_cast<std::size_t>(h - 1)];
        x += level * std::sin(2.0 * std::numbers::pi * (cycles - std::floor(cycles)));
      }
      cycle[static_cast<std::size_t>((start + n) % length)] += gate * x;
    }
  }
  return cycle;
}

std::vector<std::int16_t> makeTamburaDrone(double saHz, std::uint64_t seed) {
  const std::vector<double> cycle = renderTamburaCycle(saHz, seed);
  double sum = 0.0;
  for (double x : cycle) sum += x * x;
  const double rms = std::sqrt(sum / static_cast<double>(cycle.size()));
  double scale = 32768.0 * dbToAmplitude(kDroneRmsDbfs) / rms;
  scale = std::min(scale, kPeakLimit / peakOf(cycle));
  const Table table = quantise(cycle, scale);
  return {table.begin(), table.end()};
}

}  // namespace nadavex::sounds
