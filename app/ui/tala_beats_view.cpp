/*
 * Draws a tala as a row of circles: the setters store the state and schedule a repaint, and
 * paintEvent works out the whole layout afresh from the current size.
 */
#include "ui/tala_beats_view.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace nadavex {

TalaBeatsView::TalaBeatsView(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(36);
  setAccessibleName(QStringLiteral("Tala beats"));
}

void TalaBeatsView::setTala(music::Tala tala) {
  tala_ = std::move(tala);
  // An index kept from the previous tala could fill a beat of the new one.
  beat_ = -1;
  update();
}

void TalaBeatsView::setBeat(int beat) {
  if (beat == beat_) return;
  beat_ = beat;
  update();
}

void TalaBeatsView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int beats = tala_.BeatCount();
  if (beats == 0) return;
  const auto gaps = static_cast<double>(tala_.parts.size());
  // One extra slot per part covers the gaps between parts and half a slot at each end: 8 beats in
  // 3 parts at width 440 give 11 slots of 40, with the beats between 20 and 420.
  const double slot = width() / (beats + gaps);
  const double r = std::min(slot, static_cast<double>(height())) * 0.35;
  const QColor text = palette().color(QPalette::Text);
  double x = slot / 2;
  for (int b = 0; b < beats; ++b) {
    const music::TalaBeat& what = tala_.beats[static_cast<std::size_t>(b)];
    if (what.partStart && b > 0) x += slot;
    const double radius = what.partStart ? r : r * 0.7;
    p.setPen(QPen(text, 1.5));
    // An index of -1 matches no beat, so every circle stays hollow.
    p.setBrush(b == beat_ ? QBrush(QColor(200, 90, 30)) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(x + slot / 2, height() / 2.0), radius, radius);
    x += slot;
  }
}

}  // namespace nadavex
