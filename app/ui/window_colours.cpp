/*
 * Reads and sets widget colours through palettes. Each setter changes a copy of the widget's
 * palette and puts it back, so the other roles keep their colours.
 */
#include "ui/window_colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace nadavex {

QColor SystemWindowColour() {
  return QApplication::palette().color(QPalette::Base);
}
QColor SystemWindowTextColour() {
  return QApplication::palette().color(QPalette::Text);
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  // Without this a child widget shows its parent's background and not the new colour.
  widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Labels, buttons and entry fields draw their text with different roles, so all three are set.
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::ButtonText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

void SetButtonColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
}

}  // namespace nadavex
