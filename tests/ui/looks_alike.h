// Compares two pictures of a trace kept and drawn piece by piece with one
// drawn whole from the same data.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

namespace nadavex::testing {

// The same picture, but for single pixels at the lines' edges, where the
// stroker may round a piece of a line and the whole line differently: each
// pixel that differs has its colour in the other picture right beside it.
inline ::testing::AssertionResult LooksAlike(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  auto near = [](const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint p(x + dx, y + dy);
        if (image.rect().contains(p) && image.pixel(p) == colour) return true;
      }
    }
    return false;
  };
  int differ = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++differ;
      if (!near(b, x, y, a.pixel(x, y)) || !near(a, x, y, b.pixel(x, y))) {
        return ::testing::AssertionFailure() << "the pictures differ at (" << x << ", " << y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess() << differ << " edge pixels differ";
}

}  // namespace nadavex::testing
