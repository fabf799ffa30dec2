#include "varisai_trace_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nadavex {

namespace {
constexpr double kSecondsBefore = 6.0;  // the running view: past ...
constexpr double kSecondsAfter = 3.0;   // ... and the swaras to come
constexpr double kMarginCents = 250.0;
}  // namespace

VarisaiTraceView::VarisaiTraceView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 180);
  setAccessibleName(QStringLiteral("Varisai trace"));
  setAccessibleDescription(
      QStringLiteral("The swaras to sing as bands in time, and the sung pitch over them"));
}

void VarisaiTraceView::setSteps(std::vector<Step> steps, double toleranceCents) {
  steps_ = std::move(steps);
  tolerance_ = toleranceCents;
  update();
}

void VarisaiTraceView::setPoints(std::vector<Point> points) {
  points_ = std::move(points);
  update();
}

void VarisaiTraceView::addPoints(const std::vector<Point>& points) {
  points_.insert(points_.end(), points.begin(), points.end());
  update();
}

void VarisaiTraceView::setNow(double seconds) {
  now_ = seconds;
  update();
}

void VarisaiTraceView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  if (steps_.empty()) return;
  double lowest = steps_.front().cents;
  double highest = lowest;
  double end = 0.0;
  for (const Step& s : steps_) {
    lowest = std::min(lowest, s.cents);
    highest = std::max(highest, s.cents);
    end = std::max(end, s.onsetSeconds + s.lengthSeconds);
  }
  lowest -= kMarginCents;
  highest += kMarginCents;
  const double from = now_ < 0 ? 0.0 : now_ - kSecondsBefore;
  const double to = now_ < 0 ? end : now_ + kSecondsAfter;
  const double w = width();
  const double h = height();
  const auto x = [&](double seconds) { return w * (seconds - from) / (to - from); };
  const auto y = [&](double cents) { return h * (highest - cents) / (highest - lowest); };

  // The bands.
  for (const Step& s : steps_) {
    const double x0 = x(s.onsetSeconds);
    const double x1 = x(s.onsetSeconds + s.lengthSeconds);
    if (x1 < 0 || x0 > w) continue;
    const double top = y(s.cents + tolerance_);
    const double bottom = y(s.cents - tolerance_);
    p.fillRect(QRectF(x0, top, std::max(1.0, x1 - x0 - 1), std::max(2.0, bottom - top)),
               QColor(150, 220, 150));
  }
  // The sung pitch.
  p.setPen(QPen(QColor(20, 60, 200), 2));
  QPointF last;
  bool have = false;
  for (const Point& pt : points_) {
    // Silence, and pitches far from every swara of the exercise, are left
    // blank.
    if (pt.seconds < from || pt.seconds > to || std::isnan(pt.cents) || pt.cents < lowest ||
        pt.cents > highest) {
      have = false;
      continue;
    }
    const QPointF here(x(pt.seconds), y(pt.cents));
    if (have) {
      p.drawLine(last, here);
    } else {
      p.drawPoint(here);
    }
    last = here;
    have = true;
  }
  if (now_ >= 0) {
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    p.drawLine(QPointF(x(now_), 0), QPointF(x(now_), h));
  }
}

}  // namespace nadavex
