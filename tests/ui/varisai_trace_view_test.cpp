// The varisai trace keeps what the window shows: as the present moment
// moves, it is scrolled and only the columns that came in and those the new
// points fall in are drawn. Whatever way the moments and points arrive, what
// the window shows must be what a trace drawn whole from the same data shows
// (to the pixel at the lines' edges), and nothing is drawn while the window
// is off screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "trace_view_checks.h"
#include "ui/varisai_trace_view.h"

namespace nadavex {
namespace {

using testing::LooksAlike;

constexpr double kHop = 256.0 / 44100.0;  // the detector's frames
constexpr double kLatency = 0.07;         // a frame is known this long after its moment
constexpr double kCountIn = 4.0;

// A staircase up and down the octave, half a second a swara after a count-in.
std::vector<VarisaiTraceView::Step> Steps() {
  std::vector<VarisaiTraceView::Step> steps;
  const double cents[] = {0, 112, 386, 498, 702, 814, 1088, 1200};
  for (int i = 0; i < 64; ++i) {
    const int k = i / 8 % 2 == 0 ? i % 8 : 7 - i % 8;
    steps.push_back({kCountIn + 0.5 * i, 0.5, cents[k]});
  }
  return steps;
}

// The singer: the swaras with vibrato, breaths, a lone voiced frame and a
// pitch far from every swara.
VarisaiTraceView::Point PointOf(std::size_t frame) {
  const double seconds = static_cast<double>(frame) * kHop;
  const std::vector<VarisaiTraceView::Step> steps = Steps();
  double cents = std::nan("");
  for (const VarisaiTraceView::Step& s : steps) {
    if (seconds >= s.onsetSeconds + 0.03 && seconds < s.onsetSeconds + s.lengthSeconds - 0.04) {
      cents = s.cents + 20.0 * std::sin(seconds * 35.0);
    }
  }
  if (frame % 150 == 75) cents = std::nan("");
  if (frame % 150 == 74 || frame % 150 == 76) cents = std::nan("");
  if (frame % 411 == 0) cents = 4000.0;
  return {seconds, cents};
}

// The frames known at `now`, from frame `from` on.
std::vector<VarisaiTraceView::Point> PointsUntil(double now, std::size_t from) {
  std::vector<VarisaiTraceView::Point> points;
  for (std::size_t f = from; static_cast<double>(f) * kHop <= now - kLatency; ++f) {
    points.push_back(PointOf(f));
  }
  return points;
}

// What the window shows of the view, as the screen has it.
QImage Shown(VarisaiTraceView& view) {
  QCoreApplication::processEvents();
  return view.screen()
      ->grabWindow(view.winId())
      .toImage()
      .copy(QRect(QPoint(0, 0), view.size()))
      .convertToFormat(QImage::Format_RGB32);
}

// A view of `size` on screen with the staircase's bands.
std::unique_ptr<VarisaiTraceView> ShownView(QSize size, double tolerance = 15.0) {
  auto view = std::make_unique<VarisaiTraceView>();
  view->resize(size);
  view->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  view->setSteps(Steps(), tolerance);
  return view;
}

// A view given only the end state, drawn whole; without `sung` it has no
// points, as while the learner listens.
QImage DrawnWhole(double now, QSize size, bool sung = true) {
  const auto whole = ShownView(size);
  if (sung) whole->setPoints(PointsUntil(now, 0));
  whole->setNow(now);
  return Shown(*whole);
}

// Runs a take in `view` as the window does: the new frames (unless it only
// plays), then the present moment, every `step` seconds from `from` until
// `until`; Qt paints every `paintEvery` steps. Returns the last moment shown.
double RunTake(VarisaiTraceView& view, double step, int paintEvery, double until, double from = 0.0,
               bool sung = true) {
  double now = from;
  for (int n = 0; from + n * step <= until; ++n) {
    const double t = from + n * step;
    if (sung) view.addPoints(PointsUntil(t, view.pointCount()));
    view.setNow(t);
    now = t;
    if (n % paintEvery == 0) QCoreApplication::processEvents();
  }
  return now;
}

TEST(VarisaiTraceView, RunningItShowsWhatATraceDrawnWholeShows) {
  struct Case {
    const char* what;
    double step;     // seconds between two refreshes
    int paintEvery;  // refreshes between two paints
    int width;
    bool sung = true;  // false: Listen, the present moment's line alone moves
  };
  const Case cases[] = {
      {"the window's cadence, painted every time", 0.05, 1, 880},
      {"a busy event loop: several moves before a paint", 0.05, 5, 880},
      {"under a pixel a step", 0.001, 37, 480},
      {"long steps from a loaded machine", 0.37, 1, 1200},
      {"a step longer than the view", 11.0, 1, 880},
      {"listening", 0.05, 1, 880, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shown = ShownView({c.width, 400});
    VarisaiTraceView& view = *shown;
    QCoreApplication::processEvents();
    const double now = RunTake(view, c.step, c.paintEvery, 24.0, 0.0, c.sung);
    EXPECT_TRUE(LooksAlike(Shown(view), DrawnWhole(now, view.size(), c.sung)));
  }
}

TEST(VarisaiTraceView, AResizeTheWholeTakeANewToleranceAndANewTakeAreDrawnWhole) {
  const auto shown = ShownView({880, 400});
  VarisaiTraceView& view = *shown;
  RunTake(view, 0.05, 3, 6.0);
  // The learner widens the window while singing.
  view.resize(1100, 450);
  const double resized = RunTake(view, 0.05, 1, 6.2, 6.05);
  EXPECT_TRUE(LooksAlike(Shown(view), DrawnWhole(resized, view.size())));
  RunTake(view, 0.05, 3, 12.0, 6.25);
  // The report: the whole take at a new tolerance.
  const std::vector<VarisaiTraceView::Point> take = PointsUntil(40.0, 0);
  view.setSteps(Steps(), 30.0);
  view.setPoints(take);
  view.setNow(-1);
  const auto whole = ShownView(view.size(), 30.0);
  whole->setPoints(take);
  EXPECT_TRUE(LooksAlike(Shown(view), Shown(*whole)));
  // A new take from the start.
  view.setSteps(Steps(), 15.0);
  view.setPoints({});
  const double now = RunTake(view, 0.05, 1, 7.0);
  EXPECT_TRUE(LooksAlike(Shown(view), DrawnWhole(now, view.size())));
}

TEST(VarisaiTraceView, OffScreenItPaintsNothingAndShowsThePresentAtTheFirstMomentBack) {
  const auto shown = ShownView({880, 400});
  VarisaiTraceView& view = *shown;
  RunTake(view, 0.05, 1, 3.0);
  testing::PaintCounter paints(view);
  view.showMinimized();
  QCoreApplication::processEvents();
  paints.count = 0;
  double now = 3.0;
  for (int n = 1; n <= 240; ++n) {
    now = 3.0 + 0.05 * n;
    view.addPoints(PointsUntil(now, view.pointCount()));
    view.setNow(now);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(paints.count, 0);
  view.showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The window's next refresh (a platform may not ask for a paint when the
  // window is restored).
  now += 0.05;
  view.addPoints(PointsUntil(now, view.pointCount()));
  view.setNow(now);
  EXPECT_TRUE(LooksAlike(Shown(view), DrawnWhole(now, view.size())));
}

}  // namespace
}  // namespace nadavex
