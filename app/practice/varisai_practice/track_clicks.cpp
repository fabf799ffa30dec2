#include "practice/varisai_practice/track_clicks.h"

#include <cmath>
#include <numbers>

#include "practice/varisai_practice/exercise_track.h"

namespace nadavex::varisai {

std::vector<int16_t> ClickSound(ClickKind kind) {
  const bool clap = kind == ClickKind::kClap;
  // A clap is two partials, the softer click one lower partial alone.
  const double low = clap ? 2200.0 : 1500.0;
  const double high = clap ? 3300.0 : 0.0;
  const double peak = clap ? kClapPeak : kSoftPeak;
  const double decaySamples = 0.004 * kTrackRate;
  std::vector<int16_t> click(kClickSamples);
  for (int i = 0; i < kClickSamples; ++i) {
    const double t = static_cast<double>(i) / kTrackRate;
    const double tone = high > 0.0 ? 0.6 * std::sin(2 * std::numbers::pi * low * t) +
                                         0.4 * std::sin(2 * std::numbers::pi * high * t)
                                   : std::sin(2 * std::numbers::pi * low * t);
    // Decays to nothing by the end, with no step at either edge.
    const double tail = 1.0 - static_cast<double>(i) / kClickSamples;
    click[static_cast<std::size_t>(i)] =
        static_cast<int16_t>(std::lround(peak * tone * std::exp(-i / decaySamples) * tail));
  }
  return click;
}

}  // namespace nadavex::varisai
