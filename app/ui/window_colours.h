#pragma once

#include <QColor>

class QWidget;

namespace nadavex {

// The desktop's colours for window backgrounds (the background of text
// boxes and lists) and for window text.
QColor SystemWindowColour();
QColor SystemWindowTextColour();

// Fills `widget` with `colour` behind its contents.
void SetBackground(QWidget* widget, const QColor& colour);
// The colour of a widget's own text (captions, frame titles, labels).
void SetTextColour(QWidget* widget, const QColor& colour);
// The face colour of a button.
void SetButtonColour(QWidget* widget, const QColor& colour);

}  // namespace nadavex
