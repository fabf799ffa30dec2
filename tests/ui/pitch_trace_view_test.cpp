// The pitch trace scrolls what the window shows and draws only the columns
// that came in: whatever way the points arrive, what the screen shows must be
// what a trace drawn whole from the same points shows (to the pixel at the
// lines' edges); nothing is drawn while its window is off screen or while a
// blank trace stays blank.
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <limits>
#include <vector>

#include "trace_view_checks.h"
#include "ui/pitch_trace_view.h"

namespace nadavex {
namespace {

constexpr std::size_t kCapacity = 1000;
constexpr float kNoVoice = std::numeric_limits<float>::quiet_NaN();

// A sung phrase: notes with vibrato, breaths between them, a lone voiced
// frame and a point far out of range.
float PointOf(std::size_t frame) {
  if (frame % 170 > 140) return kNoVoice;
  if (frame % 523 == 0) return 5000.0f;
  if (frame % 170 == 100) return 200.0f;
  if (frame % 170 == 99 || frame % 170 == 101) return kNoVoice;
  const double note = 100.0 * static_cast<double>((frame / 170) % 13);
  return static_cast<float>(note + 30.0 * std::sin(static_cast<double>(frame) * 0.35));
}

// The last `capacity` points of the first `frames`.
std::vector<float> TraceOf(std::size_t frames) {
  std::vector<float> points;
  for (std::size_t f = frames - std::min(frames, kCapacity); f < frames; ++f) {
    points.push_back(PointOf(f));
  }
  return points;
}

// What the screen shows of the view: the window's own pixels, as the
// scrolls and the paints of its columns left them (not drawn again).
QImage Shown(PitchTraceView& view) {
  QCoreApplication::processEvents();
  return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A view given only the end state, drawn whole.
QImage DrawnWhole(std::vector<float> points, std::size_t frames, QSize size) {
  PitchTraceView whole;
  whole.resize(size);
  whole.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&whole));
  whole.setTrace(std::move(points), kCapacity, frames);
  return Shown(whole);
}
QImage DrawnWhole(std::size_t frames, QSize size) {
  return DrawnWhole(TraceOf(frames), frames, size);
}

TEST(PitchTraceView, ScrolledFrameByFrameItShowsWhatATraceDrawnWholeShows) {
  struct Case {
    const char* what;
    std::size_t step;  // frames between two updates
    int width;
  };
  const Case cases[] = {
      {"a frame at a time, under a column a frame", 1, 640},
      {"two frames at a time, as the window's timer brings them", 2, 640},
      {"many frames at a time, more columns than a frame", 7, 1500},
      {"more than the width at once", 1400, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PitchTraceView view;
    view.resize(c.width, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    std::size_t frames = 0;
    for (; frames < 2600; frames += c.step) {
      view.setTrace(TraceOf(frames), kCapacity, frames);
      if (frames % 97 < c.step) QCoreApplication::processEvents();
    }
    EXPECT_TRUE(testing::LooksAlike(Shown(view), DrawnWhole(frames - c.step, view.size())));
  }
}

TEST(PitchTraceView, ANewSessionAndANewTargetRedrawTheWholeTrace) {
  PitchTraceView view;
  view.resize(640, 320);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (std::size_t frames = 0; frames <= 1500; frames += 3) {
    view.setTrace(TraceOf(frames), kCapacity, frames);
  }
  // A new session starts counting again.
  for (std::size_t frames = 0; frames <= 300; frames += 3) {
    view.setTrace(TraceOf(frames), kCapacity, frames);
  }
  EXPECT_TRUE(testing::LooksAlike(Shown(view), DrawnWhole(300, view.size())));
  view.setTarget(386.3, 20.0);
  view.setTrace(TraceOf(303), kCapacity, 303);
  PitchTraceView whole;
  whole.resize(view.size());
  whole.setTarget(386.3, 20.0);
  whole.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
  whole.setTrace(TraceOf(303), kCapacity, 303);
  EXPECT_TRUE(testing::LooksAlike(Shown(view), Shown(whole)));
}

TEST(PitchTraceView, OffScreenItPaintsNothingAndShowsTheNewestPointsWhenBack) {
  PitchTraceView view;
  view.resize(640, 320);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  testing::PaintCounter counter(view);
  view.showMinimized();
  QCoreApplication::processEvents();
  counter.count = 0;
  for (std::size_t frames = 1; frames <= 800; frames += 2) {
    view.setTrace(TraceOf(frames), kCapacity, frames);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(counter.count, 0);
  view.showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(testing::LooksAlike(Shown(view), DrawnWhole(799, view.size())));
}

// `frames` frames without voice, as the trace holds them.
std::vector<float> Silence(std::size_t frames) {
  return std::vector<float>(std::min(frames, kCapacity), kNoVoice);
}

// A silence that outlasts the trace leaves it blank, and more frames of it
// draw nothing; a new session clears the old trace before its first frame.
TEST(PitchTraceView, ABlankTraceIsNotDrawnAgainUntilAVoiceComes) {
  PitchTraceView view;
  view.resize(640, 320);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (std::size_t frames = 0; frames <= 600; frames += 3) {
    view.setTrace(TraceOf(frames), kCapacity, frames);
  }
  EXPECT_TRUE(view.showsVoice());
  QCoreApplication::processEvents();  // drawn
  view.setTrace({}, kCapacity, 0);    // a new session
  EXPECT_FALSE(view.showsVoice());
  EXPECT_TRUE(testing::LooksAlike(Shown(view), DrawnWhole(Silence(1), 1, view.size())));

  testing::PaintCounter counter(view);
  std::size_t frames = 1;
  for (; frames <= 1500; frames += 3) {
    view.setTrace(Silence(frames), kCapacity, frames);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(counter.count, 0);

  // The voice comes back in the frames that came in: the trace carries on
  // from the blank.
  std::vector<float> voiced = Silence(frames);
  for (std::size_t i = voiced.size() - 3; i < voiced.size(); ++i) voiced[i] = 700.0f;
  view.setTrace(voiced, kCapacity, frames);
  EXPECT_TRUE(view.showsVoice());
  QCoreApplication::processEvents();
  EXPECT_GT(counter.count, 0);
  EXPECT_TRUE(testing::LooksAlike(Shown(view), DrawnWhole(voiced, frames, view.size())));
}

}  // namespace
}  // namespace nadavex
