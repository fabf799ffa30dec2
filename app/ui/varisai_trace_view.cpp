#include "ui/varisai_trace_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace nadavex {

namespace {
constexpr double kSecondsBefore = 6.0;  // the running view: past ...
constexpr double kSecondsAfter = 3.0;   // ... and the swaras to come
constexpr double kMarginCents = 250.0;
constexpr int kSeam = 3;  // farther than the pen reaches from a point

// The columns around the present moment's line at `x`.
QRect LineArea(double x, int height) {
  return {static_cast<int>(std::floor(x)) - 2, 0, 5, height};
}
}  // namespace

VarisaiTraceView::VarisaiTraceView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 180);
  // Every paint fills what it is asked for, so Qt can scroll what the window
  // shows and ask only for the new columns.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Varisai trace"));
  setAccessibleDescription(
      QStringLiteral("The swaras to sing as bands in time, and the sung pitch over them"));
}

void VarisaiTraceView::setSteps(std::vector<Step> steps, double toleranceCents) {
  steps_ = std::move(steps);
  tolerance_ = toleranceCents;
  lowest_ = steps_.empty() ? 0.0 : steps_.front().cents;
  highest_ = lowest_;
  end_ = 0.0;
  for (const Step& s : steps_) {
    lowest_ = std::min(lowest_, s.cents);
    highest_ = std::max(highest_, s.cents);
    end_ = std::max(end_, s.onsetSeconds + s.lengthSeconds);
  }
  lowest_ -= kMarginCents;
  highest_ += kMarginCents;
  redraw();
}

void VarisaiTraceView::setPoints(std::vector<Point> points) {
  points_ = std::move(points);
  redraw();
}

void VarisaiTraceView::addPoints(const std::vector<Point>& points) {
  if (points.empty()) return;
  const std::size_t first = points_.size();
  points_.insert(points_.end(), points.begin(), points.end());
  if (stale_ || !onScreen()) {
    redraw();
    return;
  }
  // The new points, and the line into them from the last one drawn.
  const double fromX = xOf(points_[first > 0 ? first - 1 : 0].seconds);
  const double toX = xOf(points_.back().seconds);
  update(QRect(QPoint(static_cast<int>(std::floor(fromX)) - kSeam, 0),
               QPoint(static_cast<int>(std::ceil(toX)) + kSeam, height() - 1)));
}

void VarisaiTraceView::setNow(double seconds) {
  if (seconds == now_) return;
  const bool follows = now_ >= 0 && seconds >= 0;
  const double lineBefore = xOf(now_);
  now_ = seconds;
  const double shift = leftColumnAt(now_) - left_;
  if (!follows || stale_ || !onScreen() || shift < 0 || shift >= width()) {
    redraw();
    return;
  }
  const int dx = static_cast<int>(shift);
  if (dx > 0) {
    left_ += dx;
    // Qt moves what the window shows, and with it what was asked for and
    // not yet painted, and asks for the uncovered columns; the seam before
    // them is asked for here.
    scroll(-dx, 0);
    update(QRect(width() - dx - kSeam, 0, dx + kSeam, height()));
  }
  // The present moment's line: where the move took the old one, and the new.
  update(LineArea(lineBefore - dx, height()));
  update(LineArea(xOf(now_), height()));
}

double VarisaiTraceView::scale() const {
  const double span = now_ >= 0 ? kSecondsBefore + kSecondsAfter : end_;
  return span > 0 ? width() / span : 1.0;
}

double VarisaiTraceView::leftColumnAt(double now) const {
  // Whole columns, so that a scrolled view is the one drawn whole.
  return now >= 0 ? std::round((now - kSecondsBefore) * scale()) : 0.0;
}

bool VarisaiTraceView::onScreen() const {
  const QWidget* top = window();
  const QWindow* handle = top->windowHandle();
  return isVisible() && !top->isMinimized() && handle != nullptr && handle->isExposed();
}

void VarisaiTraceView::redraw() {
  left_ = leftColumnAt(now_);
  // Off screen nothing is drawn: the window paints the trace whole when it
  // is exposed again, or at the next change once it is back.
  stale_ = !onScreen();
  if (!stale_) update();
}

void VarisaiTraceView::resizeEvent(QResizeEvent* event) {
  redraw();
  QWidget::resizeEvent(event);
}

void VarisaiTraceView::drawArea(QPainter& p, const QRect& area) const {
  p.save();
  p.setClipRect(area);
  p.fillRect(area, palette().base());
  if (!steps_.empty()) {
    const double h = height();
    const auto y = [&](double cents) { return h * (highest_ - cents) / (highest_ - lowest_); };
    const double left = area.left() - kSeam;
    const double right = area.right() + 1 + kSeam;

    // The bands.
    for (const Step& s : steps_) {
      const double x0 = xOf(s.onsetSeconds);
      const double x1 = xOf(s.onsetSeconds + s.lengthSeconds);
      if (x1 < left || x0 > right) continue;
      const double top = y(s.cents + tolerance_);
      const double bottom = y(s.cents - tolerance_);
      p.fillRect(QRectF(x0, top, std::max(1.0, x1 - x0 - 1), std::max(2.0, bottom - top)),
                 QColor(150, 220, 150));
    }

    // The sung pitch, from the last point left of the area to the first
    // right of it, so that the lines crossing its edges are drawn whole.
    const double from = secondsAt(left);
    const double to = secondsAt(right);
    auto it = std::lower_bound(points_.begin(), points_.end(), from,
                               [](const Point& pt, double s) { return pt.seconds < s; });
    if (it != points_.begin()) --it;
    p.setPen(QPen(QColor(20, 60, 200), 2));
    QPointF last;
    bool have = false;
    for (; it != points_.end(); ++it) {
      const Point& pt = *it;
      // Silence, and pitches far from every swara of the exercise, are left
      // blank.
      if (std::isnan(pt.cents) || pt.cents < lowest_ || pt.cents > highest_) {
        have = false;
      } else {
        const QPointF here(xOf(pt.seconds), y(pt.cents));
        if (have) {
          p.drawLine(last, here);
        } else {
          p.drawPoint(here);
        }
        last = here;
        have = true;
      }
      if (pt.seconds > to) break;
    }
  }
  p.restore();
}

void VarisaiTraceView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  for (const QRect& r : event->region()) drawArea(p, r);
  if (now_ >= 0) {
    const double x = xOf(now_);
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
}

}  // namespace nadavex
