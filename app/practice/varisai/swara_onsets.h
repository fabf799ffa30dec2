#pragma once

#include <optional>
#include <vector>

#include "practice/varisai/take.h"

namespace nadavex::varisai {

// The take's frames as the onset finder reads them: times, cents over Sa
// (NaN for no voice) and levels, one hop apart.
struct VoicedTrack {
  std::vector<double> seconds;
  std::vector<double> cents;
  std::vector<double> levelDb;
  double hopSeconds = 0.01;
};

struct SwaraOnset {
  std::optional<double> seconds;  // none when the take shows no entry into the swara
  bool previousHeld = false;      // the previous swara's pitch runs on past this one's place
};

// Where each written swara is entered: where the pitch crosses over from the
// previous swara's, where the voice begins after silence, or, between two
// equal swaras, where the level comes back after the dip that re-sounds the
// swara. Searched swara by swara around its grid place, never back into the
// one before. `heldAfterSeconds` is how far past its place a previous pitch
// must run to count as held into this one.
std::vector<SwaraOnset> FindOnsets(const std::vector<ExpectedSwara>& swaras,
                                   const std::vector<double>& targetCents, const VoicedTrack& track,
                                   double heldAfterSeconds);

}  // namespace nadavex::varisai
