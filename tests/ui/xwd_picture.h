#pragma once

// The window pictures the end-to-end scripts take with xwd, read back, and
// what the tests look for in them.
#include <QColor>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nadavex::testing {

// An X window dump (ZPixmap, 4 bytes a pixel) as an image.
inline QImage ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  auto field = [&](int i) -> std::uint32_t {
    const std::size_t at = static_cast<std::size_t>(i) * 4;
    if (at + 4 > b.size()) return 0;
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bytesPerLine = field(12), colours = field(19);
  const std::size_t start = headerSize + std::size_t{colours} * 12;
  // Xvfb's depth 24 keeps each pixel in 4 bytes, whatever the dump's
  // bits-per-pixel field says.
  if (format != 2 || width == 0 || bytesPerLine < width * 4 ||
      start + std::size_t{bytesPerLine} * height > b.size()) {
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &b[start + std::size_t{y} * bytesPerLine + x * 4];
      const std::uint32_t pixel = byteOrder == 0
                                      ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[1]} << 8 | p[0])
                                      : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                         std::uint32_t{p[2]} << 8 | p[3]);
      image.setPixel(static_cast<int>(x), static_cast<int>(y), pixel | 0xFF000000u);
    }
  }
  return image;
}

// Pixels of the trace's blue.
inline int TraceBluePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - 20) < 25 && std::abs(c.green() - 60) < 25 && c.blue() > 170) ++count;
    }
  }
  return count;
}

}  // namespace nadavex::testing
