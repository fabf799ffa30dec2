// The main window as it opens, pixel for pixel: its controls' places,
// captions, colours and pictures together, compared with a committed image.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/tune_window.h"

namespace nadavex {
namespace {

QImage Shown(QWidget& window) {
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel where the two images differ, as "x,y", and how many differ.
std::string Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " against " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  }
  int count = 0;
  std::string first;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (count++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  return std::to_string(count) + " pixels, the first at " + first;
}

TEST(TuneWindowGoldenTest, LooksAsTheCommittedImage) {
  TuneWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QImage shown = Shown(window);
  const QString goldenPath = QStringLiteral(NADAVEX_GOLDEN_DIR "/tune_window.png");
  const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
  if (shown == golden) return;

  const QString actualPath = QStringLiteral(NADAVEX_TEST_OUTPUT_DIR "/tune_window.actual.png");
  const bool saved = shown.save(actualPath, "PNG");
  FAIL() << "The main window no longer looks as " << goldenPath.toStdString() << " ("
         << (golden.isNull() ? std::string("missing or unreadable") : Difference(shown, golden))
         << ").\nWhat it shows now "
         << (saved ? "is in " + actualPath.toStdString() : std::string("could not be saved"))
         << "; if the change is intended, copy it over the committed image.";
}

// The main window is made and painted without a single image-format plugin
// (nor their libraries): the pictures its look needs are read as what they
// are. A reader asked to detect a format loads every plugin to ask it.
TEST(TuneWindowGoldenTest, IsDrawnWithoutImageFormatPlugins) {
  TuneWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  (void)Shown(window);
  std::ifstream maps("/proc/self/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(mapped.find("/imageformats/"), std::string::npos);
}

}  // namespace
}  // namespace nadavex
