// The drone's level against the notes, measured as the program plays them:
// the real note scripts rendered by the library, ungated K-weighted loudness.
#pragma once

#include <string>
#include <vector>

#include "tuning/play_constants.h"

namespace nadavex::testing {

inline constexpr int kMediumDrone = kDroneVolHalf;
inline constexpr int kHighDrone = kDroneVolOn;
inline constexpr int kTamburaWeight = GAMASYNTH_TAMBURA_WEIGHT;

struct BalanceNote {
  int instrument;     // kVeena or kFlute
  std::string drone;  // the sruthi's drone file
  double hz;          // the note's pitch
  std::string label;  // e.g. "veena pa over sr3e"
};

// Sa, pa and upper Sa on veena and flute over sruthis C, E and G, at the
// pitches the main window gives them.
std::vector<BalanceNote> BalanceNotes();

// Loudness of four successive Play Tambura plays (kTamburaCs at its weight: each
// starts where the last left the loop) of the drone file in `folder`: the
// quietest, the loudest and their energy mean. All 0 if loading failed.
struct Range {
  double low = 0, high = 0, mean = 0;
};
Range PlayTamburaLufs(const std::string& folder, const std::string& drone);

// Loudness of the drone loop as a whole (the level a listener settles on).
double DroneLufs(const std::string& folder, const std::string& drone);

// Loudness of a play button's note alone (drone weight 0), lead-in removed.
double NoteLufs(const std::string& folder, int instrument, double hz);

// How far the note stands over the drone in a mix at `weight`.
double NoteOverDroneLu(double noteLufs, double droneLufs, int weight);

}  // namespace nadavex::testing
