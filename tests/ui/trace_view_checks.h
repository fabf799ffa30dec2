// Checks for the trace views that keep what they show and draw it piece by
// piece: the picture against one drawn whole, and the paints while off screen.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QWidget>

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

// Counts the paint events of `widget`.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace nadavex::testing
