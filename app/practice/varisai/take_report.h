#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "practice/varisai/sung_frames.h"
#include "practice/varisai/take.h"

namespace nadavex::varisai {

struct ReportSettings {
  double pitchToleranceCents = 15.0;
  double timingToleranceMs = 60.0;
  std::size_t worstCount = 5;
  VoiceGate gate;
};

// One written swara as sung.
struct SwaraResult {
  std::optional<double> pitchCents;  // median over the steady part; above the just ratio is +
  std::optional<double> timingMs;    // sung onset minus grid place; late is +
  bool missed = false;               // no voice, or none at its pitch
  bool heldIntoNext = false;         // its pitch runs on past the next swara's place
  bool right = false;                // sung, not held, within both tolerances
};

struct TakeReport {
  std::vector<SwaraResult> swaras;  // one per written swara, in order
  double score = 0.0;               // share of right swaras, 0 to 1
  std::optional<double> medianAbsPitchCents;
  std::optional<double> medianAbsTimingMs;
  std::vector<std::string> worst;  // the worst swaras and angas in words, worst first
};

// Scores a take: every written swara's pitch and timing, its misses and
// holds, the share within tolerance and the worst mistakes in words.
TakeReport MakeTakeReport(double saHz, const std::vector<ExpectedSwara>& swaras,
                          const std::vector<SungFrame>& frames,
                          const ReportSettings& settings = {});

}  // namespace nadavex::varisai
