#pragma once

#include <cstdint>

#include "gamasynth.h"

namespace nadavex {

// How long the main window's buttons play, in centiseconds.
inline constexpr int16_t kPlayButtonCs = 150;  // Sa, tuned note, correct note, upper Sa
inline constexpr int16_t kStepButtonCs = 70;   // the six step buttons; NoteDur at start-up
inline constexpr int16_t kTamburaCs = 250;     // Play Tambura: the drone alone

// Drone weights of the drone-volume options (off, half, on) for notes; Play
// Tambura's drone plays at the library's GAMASYNTH_TAMBURA_WEIGHT.
inline constexpr int32_t kDroneVolOff = 0;
inline constexpr int32_t kDroneVolHalf = 4;
inline constexpr int32_t kDroneVolOn = 8;

}  // namespace nadavex
