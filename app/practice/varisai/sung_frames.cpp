/*
 * Prepares detector frames for judging a take: PlaceFrames gives them times and matching levels,
 * and VoicedCents turns those that pass the voice gate into cents over Sa. The output keeps one
 * entry per input frame, so indices agree throughout.
 */
#include "practice/varisai/sung_frames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nadavex::varisai {

std::vector<SungFrame> PlaceFrames(const std::vector<sing::PitchFrame>& frames,
                                   const DetectorClock& clock) {
  const double rate = clock.rate;
  const double hop = static_cast<double>(clock.hopSamples);
  // The window's middle lies this many hops before the end of its own hop;
  // the hop centred nearest it lends the frame its level.
  const double middleBack = static_cast<double>(clock.windowSamples) / 2.0;
  // With a 2048-sample window and 441-sample hops this is (1024 - 220.5) / 441 = 1.82, rounded to
  // 2 hops.
  const auto levelLag = static_cast<std::ptrdiff_t>(std::lround((middleBack - hop / 2.0) / hop));
  std::vector<SungFrame> out(frames.size());
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const double end = clock.firstHopSeconds + (static_cast<double>(k) + 1.0) * hop / rate;
    out[k].seconds = end - middleBack / rate;
    out[k].hz = frames[k].hz;
    out[k].confidence = frames[k].confidence;
    const auto from = static_cast<std::ptrdiff_t>(k) - levelLag;
    // The first frames have no hop that far back; -120 dB puts them under the default gate.
    out[k].levelDb = from >= 0 ? frames[static_cast<std::size_t>(from)].levelDb : -120.0;
  }
  return out;
}

std::vector<double> VoicedCents(const std::vector<SungFrame>& frames, double saHz,
                                const VoiceGate& gate) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  auto pitched = [&](const SungFrame& f) {
    return f.confidence >= gate.minConfidence && f.levelDb >= gate.minLevelDb &&
           f.hz >= gate.minHz && f.hz <= gate.maxHz;
  };
  std::vector<double> levels;
  for (const SungFrame& f : frames)
    if (pitched(f)) levels.push_back(f.levelDb);
  double voiceLevel = gate.minLevelDb;
  if (!levels.empty()) {
    // The voice level is the 90th percentile of the pitched frames, so quieter drone frames hardly
    // pull it down: of 50 levels, index 45 is taken.
    const auto at = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() * 9 / 10);
    std::nth_element(levels.begin(), at, levels.end());
    voiceLevel = *at;
  }
  std::vector<double> raw(frames.size(), none);
  for (std::size_t k = 0; k < frames.size(); ++k)
    if (pitched(frames[k]) && frames[k].levelDb >= voiceLevel - gate.belowVoiceDb)
      raw[k] = 1200.0 * std::log2(frames[k].hz / saHz);
  std::vector<double> cents(raw);
  // Reads raw and writes cents, so one correction does not feed the next; frames beside silence
  // stay as they are.
  for (std::size_t k = 1; k + 1 < raw.size(); ++k) {
    if (std::isnan(raw[k - 1]) || std::isnan(raw[k]) || std::isnan(raw[k + 1])) continue;
    double a = raw[k - 1], b = raw[k], c = raw[k + 1];
    // Median of three: 700, 1900, 702 gives max(700, min(1900, 702)) = 702.
    cents[k] = std::max(std::min(a, b), std::min(std::max(a, b), c));
  }
  return cents;
}

}  // namespace nadavex::varisai
