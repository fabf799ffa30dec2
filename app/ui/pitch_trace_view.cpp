#include "pitch_trace_view.h"

#include <QPainter>
#include <cmath>
#include <utility>

namespace nadavex {

namespace {
constexpr int kLabelWidth = 70;  // room at the left for the swaras' names
}

PitchTraceView::PitchTraceView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 200);
  setAccessibleName(QStringLiteral("Pitch trace"));
  setAccessibleDescription(
      QStringLiteral("The sung pitch of the last 10 seconds against the swaras"));
}

void PitchTraceView::setTrace(std::vector<float> points, std::size_t capacity) {
  points_ = std::move(points);
  capacity_ = capacity > 0 ? capacity : 1;
  update();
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

void PitchTraceView::paintEvent(QPaintEvent*) {
  // The lines and the band change only with the size and the target: they
  // are drawn once into a picture, the trace over it at every frame.
  const qreal ratio = devicePixelRatioF();
  if (background_.size() != size() * ratio || backgroundDirty_) {
    background_ = QPixmap(size() * ratio);
    background_.setDevicePixelRatio(ratio);
    QPainter b(&background_);
    paintBackground(b);
    backgroundDirty_ = false;
  }
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
  const double h = height();
  const QRectF plot(kLabelWidth, 0, width() - kLabelWidth, h);

  // The trace, newest at the right edge, broken where there was no voice:
  // one polyline for each voiced stretch.
  p.setClipRect(plot);
  p.setPen(QPen(QColor(20, 60, 200), 2));
  const double step = plot.width() / static_cast<double>(capacity_);
  const double first = plot.right() - step * static_cast<double>(points_.size());
  std::vector<QPointF> stretch;
  stretch.reserve(points_.size() + 1);
  auto drawStretch = [&] {
    if (stretch.size() == 1) stretch.push_back(stretch[0] + QPointF(1.0, 0));  // one frame
    if (!stretch.empty()) p.drawPolyline(stretch.data(), static_cast<int>(stretch.size()));
    stretch.clear();
  };
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const float c = points_[i];
    if (std::isnan(c) || c < kLowestCents - 100 || c > kHighestCents + 100) {
      drawStretch();
      continue;
    }
    stretch.emplace_back(first + step * static_cast<double>(i), yOf(c, h));
  }
  drawStretch();
}

}  // namespace nadavex
