#pragma once

#include <cstddef>
#include <vector>

namespace nadavex::varisai {

// A frame from the steady part of one written swara.
struct SteadyFrame {
  double seconds = 0.0;
  double cents = 0.0;  // over Sa
  std::size_t swara = 0;
  double sinceEntrySeconds = 0.0;  // from the swara's sung entry
};

// A singer's vibrato near one swara: a sinusoid of its own rate, depth and
// phase on the take's clock; zero depth when none was found.
struct LocalVibrato {
  double hz = 0.0;
  double cosCents = 0.0;
  double sinCents = 0.0;
  // How the depth changes over the swara, per second since its entry: a
  // vibrato that grows in after the entry, or fades.
  double cosGrowth = 0.0;
  double sinGrowth = 0.0;
  double At(double seconds, double sinceEntrySeconds) const;
};

struct VibratoSearch {
  double lowestHz = 4.5;
  double highestHz = 7.5;
  double stepHz = 0.05;
  // The frames within this span around a swara, weighted down away from it,
  // tell its vibrato; near the take's ends the span moves inwards.
  double spanSeconds = 1.5;
  // The sinusoid must explain at least this share of how the pitch moves
  // inside the swaras, and swing at least this far, to count as vibrato.
  double minExplained = 0.8;
  double minPeakCents = 2.0;
  // Whether the depth may grow or fade over each swara; false holds it.
  bool growing = true;
};

// The vibrato around each of `swaraCount` swaras, from the frames of its
// neighbours' steady parts: a least-squares fit of one level for each swara
// plus a sinusoid whose rate is searched over the search's range, refitted
// with frames far off the fit weighted down so a detector's slip or a
// swara's glide does not pull it. A vibrato runs on across the swaras, so the
// neighbours tell its phase even inside a swara shorter than one of its
// cycles. `frames` in time order.
std::vector<LocalVibrato> FitVibrato(const std::vector<SteadyFrame>& frames, std::size_t swaraCount,
                                     const VibratoSearch& search = {});

}  // namespace nadavex::varisai
