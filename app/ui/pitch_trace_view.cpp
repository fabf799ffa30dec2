#include "ui/pitch_trace_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace nadavex {

namespace {
constexpr int kLabelWidth = 70;  // room at the left for the swaras' names
constexpr int kSeam = 3;         // farther than the pen reaches from a point
}  // namespace

PitchTraceView::PitchTraceView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 200);
  setAccessibleName(QStringLiteral("Pitch trace"));
  setAccessibleDescription(
      QStringLiteral("The sung pitch of the last 10 seconds against the swaras"));
  // Every pixel is painted, so Qt can scroll what the window shows and ask
  // only for the new columns.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect PitchTraceView::plotRect() const {
  return {kLabelWidth, 0, std::max(1, width() - kLabelWidth), height()};
}

long long PitchTraceView::columnOf(std::size_t frame) const {
  return static_cast<long long>(frame) * plotRect().width() / static_cast<long long>(capacity_);
}

bool PitchTraceView::onScreen() const {
  const QWidget* top = window();
  const QWindow* handle = top->windowHandle();
  return isVisible() && !top->isMinimized() && handle != nullptr && handle->isExposed();
}

void PitchTraceView::setTrace(std::vector<float> points, std::size_t capacity, std::size_t frames) {
  capacity = std::max<std::size_t>(capacity, 1);
  frames = std::max(frames, points.size());
  const std::size_t added = frames - std::min(frames, frames_);
  // The new points carry on the shown ones when the count only grew, by no
  // more than the points given.
  const bool carriesOn = !stale_ && frames_ > 0 && frames >= frames_ && capacity == capacity_ &&
                         added <= points.size();
  const long long before = carriesOn ? columnOf(frames_ - 1) : 0;
  points_ = std::move(points);
  capacity_ = capacity;
  frames_ = frames;
  showsVoice_ = std::any_of(points_.begin(), points_.end(), drawn);
  if (carriesOn && added == 0) return;
  // Frames without voice scroll a blank trace by nothing anyone sees.
  if (!showsVoice_ && shownBlank_ && !stale_) return;
  if (!onScreen()) {
    // Drawn whole when the window shows again.
    stale_ = true;
    return;
  }
  shownBlank_ = !showsVoice_;
  const QRect plot = plotRect();
  const long long shift = carriesOn ? columnOf(frames_ - 1) - before : plot.width();
  if (shift >= plot.width()) {
    stale_ = false;
    update();
    return;
  }
  // Qt moves what the window shows and asks for the uncovered columns; the
  // seam before them is asked for here, to be drawn again from a point far
  // enough left that the lines there are as a whole drawing's.
  const int dx = static_cast<int>(shift);
  if (dx > 0) scroll(-dx, 0, plot);
  update(QRect(plot.right() + 1 - dx - kSeam, 0, dx + kSeam, height()) & plot);
}

bool PitchTraceView::eventFilter(QObject* watched, QEvent* event) {
  // Back on screen, the window shows what it showed when it went.
  if (event->type() == QEvent::Expose && stale_ && onScreen()) {
    stale_ = false;
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void PitchTraceView::showEvent(QShowEvent* event) {
  QWindow* handle = window()->windowHandle();
  if (handle != watchedWindow_) {
    if (watchedWindow_ != nullptr) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = handle;
    if (handle != nullptr) handle->installEventFilter(this);
  }
  QWidget::showEvent(event);
}

void PitchTraceView::resizeEvent(QResizeEvent* event) {
  // Qt draws the whole view again at its new size.
  shownBlank_ = !showsVoice_;
  QWidget::resizeEvent(event);
}

void PitchTraceView::setSwaraLines(std::vector<SwaraLine> lines) {
  lines_ = std::move(lines);
  backgroundDirty_ = true;
  update();
}

void PitchTraceView::setTarget(double cents, double toleranceCents) {
  targetCents_ = cents;
  tolerance_ = toleranceCents;
  backgroundDirty_ = true;
  update();
}

double PitchTraceView::yOf(double cents, double height) {
  return height * (kHighestCents - cents) / (kHighestCents - kLowestCents);
}

void PitchTraceView::paintBackground(QPainter& p) {
  p.fillRect(rect(), palette().base());
  const double h = height();
  const QRectF plot(kLabelWidth, 0, width() - kLabelWidth, h);

  // The target's band, edged so that a narrow one still shows.
  const double top = yOf(targetCents_ + tolerance_, h);
  const double bottom = yOf(targetCents_ - tolerance_, h);
  p.fillRect(QRectF(plot.left(), top, plot.width(), std::max(1.0, bottom - top)),
             QColor(150, 220, 150));
  p.setPen(QPen(QColor(60, 150, 60), 1, Qt::DashLine));
  p.drawLine(QPointF(plot.left(), top), QPointF(plot.right(), top));
  p.drawLine(QPointF(plot.left(), bottom), QPointF(plot.right(), bottom));

  // The swaras' lines, the target's darker.
  const QFontMetrics metrics(font());
  for (const SwaraLine& line : lines_) {
    if (line.cents < kLowestCents || line.cents > kHighestCents) continue;
    const double y = yOf(line.cents, h);
    const bool target = std::abs(line.cents - targetCents_) < 0.01;
    p.setPen(QPen(target ? QColor(30, 120, 30) : QColor(150, 150, 150), 1));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRectF(2, y - metrics.height() / 2.0, kLabelWidth - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, line.label);
  }
}

long long PitchTraceView::xOf(std::size_t index) const {
  return plotRect().right() - (columnOf(frames_ - 1) - columnOf(frames_ - points_.size() + index));
}

std::size_t PitchTraceView::firstPointLeftOf(int x) const {
  std::size_t i = points_.size();
  while (i > 0 && xOf(i - 1) >= x) --i;
  return i > 0 ? i - 1 : 0;
}

bool PitchTraceView::drawn(float cents) {
  return !std::isnan(cents) && cents >= kLowestCents - 100 && cents <= kHighestCents + 100;
}

void PitchTraceView::drawPoints(QPainter& p, std::size_t from) const {
  // The trace, newest at the right edge, each frame in its column, broken
  // where there was no voice: one polyline for each voiced stretch.
  const std::size_t n = points_.size();
  if (n == 0) return;
  p.setPen(QPen(QColor(20, 60, 200), 2));
  const double h = height();
  std::vector<QPointF> stretch;
  stretch.reserve(n - std::min(n, from) + 2);
  auto drawStretch = [&] {
    if (stretch.size() == 1) stretch.push_back(stretch[0] + QPointF(1.0, 0));  // one frame
    if (!stretch.empty()) p.drawPolyline(stretch.data(), static_cast<int>(stretch.size()));
    stretch.clear();
  };
  for (std::size_t i = from; i < n; ++i) {
    const float c = points_[i];
    if (!drawn(c)) {
      drawStretch();
      continue;
    }
    stretch.emplace_back(static_cast<double>(xOf(i)), yOf(c, h));
  }
  drawStretch();
}

void PitchTraceView::paintEvent(QPaintEvent* event) {
  // The lines and the band change only with the size and the target: they
  // are drawn once into a picture of their own.
  const qreal ratio = devicePixelRatioF();
  if (background_.size() != size() * ratio || backgroundDirty_) {
    background_ = QPixmap(size() * ratio);
    background_.setDevicePixelRatio(ratio);
    QPainter b(&background_);
    paintBackground(b);
    backgroundDirty_ = false;
  }
  // The painter is clipped to the asked-for region: mostly the newest
  // columns, which the points from just left of them cover.
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
  const QRect plot = plotRect();
  p.setClipRect(plot, Qt::IntersectClip);
  const int left = event->rect().left();
  drawPoints(p, left <= plot.left() ? 0 : firstPointLeftOf(left - kSeam));
}

}  // namespace nadavex
