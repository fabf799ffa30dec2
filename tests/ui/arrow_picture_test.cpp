/*
 * Checks the drawn up and down arrows pixel by pixel, without stored pictures to compare with. One
 * test bounds size, colours and clear ground, one compares the two directions, and one follows the
 * left outline. They share only `IsClear`, which takes a pixel as ground when its alpha is 0.
 */
#include "ui/arrow_picture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <set>

namespace nadavex {
namespace {

bool IsClear(const QImage& image, int x, int y) {
  return qAlpha(image.pixel(x, y)) == 0;
}

TEST(ArrowPicture, IsA32By32IconOfSixteenColoursOnAClearGround) {
  for (ArrowDirection direction : {ArrowDirection::kUp, ArrowDirection::kDown}) {
    const QImage image = ArrowPicture(direction);
    ASSERT_EQ(image.size(), QSize(32, 32));
    std::set<QRgb> opaque;
    int clear = 0;
    int blue = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (qAlpha(pixel) == 0) {
          ++clear;
          continue;
        }
        opaque.insert(pixel);
        // Takes in both shades, 255 and 128, as long as no red or green is mixed in.
        if (qBlue(pixel) >= 128 && qRed(pixel) == 0 && qGreen(pixel) == 0) ++blue;
      }
    }
    EXPECT_LE(opaque.size(), 16u);
    EXPECT_GT(clear, 0);
    // A broad arrow: most of what is drawn is blue, in two shades (dithered).
    EXPECT_GT(blue, 300);
    EXPECT_TRUE(opaque.count(qRgb(0, 0, 255)) && opaque.count(qRgb(0, 0, 128)));
  }
}

TEST(ArrowPicture, UpPointsUpDownPointsDownAndOneMirrorsTheOther) {
  const QImage up = ArrowPicture(ArrowDirection::kUp);
  const QImage down = ArrowPicture(ArrowDirection::kDown);
  // `QImage` equality also looks at the format, so both sides are brought to the same one before
  // their pixels are compared.
  EXPECT_EQ(up.mirrored(false, true).convertToFormat(QImage::Format_ARGB32),
            down.convertToFormat(QImage::Format_ARGB32));
  auto drawnInRow = [](const QImage& image, int y) {
    int drawn = 0;
    for (int x = 0; x < 32; ++x) drawn += IsClear(image, x, y) ? 0 : 1;
    return drawn;
  };
  // The head is the wide end: near the top for up, near the bottom for down.
  EXPECT_LT(drawnInRow(up, 2), drawnInRow(up, 13));
  EXPECT_GT(drawnInRow(up, 13), drawnInRow(up, 25));
  EXPECT_LT(drawnInRow(down, 29), drawnInRow(down, 18));
}

TEST(ArrowPicture, HasALightLeftEdge) {
  const QImage up = ArrowPicture(ArrowDirection::kUp);
  for (int y = 0; y < 32; ++y) {
    int x = 0;
    while (x < 32 && IsClear(up, x, y)) ++x;
    // Rows above and below the arrow have no edge to look at.
    if (x == 32) continue;
    EXPECT_GE(qGray(up.pixel(x, y)), 200) << "row " << y;
  }
}

}  // namespace
}  // namespace nadavex
