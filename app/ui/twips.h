#pragma once

namespace nadavex {

// Window places and sizes are kept in twips, 15 to a pixel at 96 dots per
// inch. Converting to device-independent pixels lets high-DPI screens scale
// the windows as a whole. Rounds to the nearest pixel (280 twips is 19).
constexpr int TwipsToPixels(int twips) {
  return twips >= 0 ? (twips * 2 + 15) / 30 : -((-twips * 2 + 15) / 30);
}

}  // namespace nadavex
