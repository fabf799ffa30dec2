#pragma once

#include <optional>
#include <string>
#include <vector>

#include "music/raga_catalog.h"
#include "tuning/tuning_options.h"

namespace nadavex {

// The note a round is tuned to: its just ratio over Sa and its names.
struct RoundTarget {
  int num = 3;  // ratio over Sa
  int den = 2;
  std::string name;      // as the round names it: the main window's "ga", or "R1"
  std::string swara;     // in swara notation: "G3", "M2", "S'"
  std::string fullName;  // "antara gandharam", "tara shadjam"
  std::string raga;      // the raga it was chosen from; empty for the main window's notes

  bool operator==(const RoundTarget&) const = default;
};

// One of the main window's four notes, named as its label names it, with the
// swara on its place ("ga" is G3, the upper Sa S').
RoundTarget MainWindowTarget(TargetNoteOption option);

// The main window's note with this ratio, if it has one (6/4 is pa).
std::optional<TargetNoteOption> MainWindowOptionOf(int num, int den);

// A swara of `raga` as a round's target; a swara in the upper octave has
// twice its ratio.
RoundTarget RagaTarget(const music::Raga& raga, const music::Swara& swara);

// The targets a raga offers a round: its swaras above Sa in position order,
// and the upper Sa, as the main window offers it, in place of Sa, which the
// learner hears as the reference.
std::vector<RoundTarget> RagaTargets(const music::Raga& raga);

// The full name of a target's swara: "shuddha rishabham", "tara shadjam".
std::string SwaraFullName(const music::Swara& swara);

}  // namespace nadavex
