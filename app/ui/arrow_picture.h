#pragma once

#include <QImage>

namespace nadavex {

enum class ArrowDirection { kUp, kDown };

// The step frames' pictures: a 32 x 32 icon in the 16 classic colours on a
// transparent ground, a broad blue arrow dithered in two blues with a light
// left edge and a dark right edge. The down arrow is the up arrow mirrored
// top to bottom, so the light edge stays on the left.
QImage ArrowPicture(ArrowDirection direction);

}  // namespace nadavex
