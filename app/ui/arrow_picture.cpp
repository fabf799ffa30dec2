#include "ui/arrow_picture.h"

namespace nadavex {

namespace {

constexpr int kSize = 32;

// The 16 colours of the classic icon palette, in their usual order, and one
// more entry for the transparent ground.
enum PaletteIndex : uint8_t { kNavy = 4, kBlue = 12, kAqua = 14, kWhite = 15, kClear = 16 };

QList<QRgb> IconPalette() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
          qRgba(0, 0, 0, 0)};
}

// The columns the up arrow covers in each row, or an empty span: a head of
// 14 rows widening by one pixel a side per row, then a broad shaft.
struct Span {
  int first = 0;
  int last = -1;
};

constexpr int kHeadTop = 1;
constexpr int kHeadRows = 14;
constexpr int kShaftFirst = 9;
constexpr int kShaftLast = 22;
constexpr int kShaftBottom = 30;

Span UpArrowSpan(int row) {
  if (row >= kHeadTop && row < kHeadTop + kHeadRows) {
    const int half = row - kHeadTop + 1;
    return {16 - half, 15 + half};
  }
  if (row >= kHeadTop + kHeadRows && row <= kShaftBottom) return {kShaftFirst, kShaftLast};
  return {};
}

uint8_t UpArrowPixel(int x, int y) {
  const Span span = UpArrowSpan(y);
  if (x < span.first || x > span.last) return kClear;
  if (x == span.first) return kWhite;
  if (x == span.first + 1) return kAqua;
  if (x == span.last || y == kShaftBottom) return kNavy;
  // The underside of the head, beside the shaft, is in shadow.
  if (y == kHeadTop + kHeadRows - 1 && (x < kShaftFirst || x > kShaftLast)) return kNavy;
  return ((x + y) % 2 == 0) ? kBlue : kNavy;
}

}  // namespace

QImage ArrowPicture(ArrowDirection direction) {
  QImage image(kSize, kSize, QImage::Format_Indexed8);
  image.setColorTable(IconPalette());
  for (int y = 0; y < kSize; ++y) {
    const int sourceRow = direction == ArrowDirection::kUp ? y : kSize - 1 - y;
    uchar* line = image.scanLine(y);
    for (int x = 0; x < kSize; ++x) line[x] = UpArrowPixel(x, sourceRow);
  }
  return image;
}

}  // namespace nadavex
