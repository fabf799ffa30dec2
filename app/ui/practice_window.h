#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace nadavex {

// How the practice windows (the ear test's panel and history, Sing along)
// open beside the main window and close.

// The available area of the screen holding most of `mainFrame`; the first
// area (the primary screen's) when no screen holds any of it.
QRect ScreenAreaFor(const QRect& mainFrame, const std::vector<QRect>& areas);

// Where a window's frame of `frameSize` goes: just right of `mainFrame`,
// else just left of it, else against the area's right edge over the main
// window; always inside `area`, shrunk to it when larger.
QRect PlacedBeside(const QRect& mainFrame, const QSize& frameSize, const QRect& area);

// Moves and, where the screen is too small, shrinks `window` as PlacedBeside
// says, on the screen holding `mainWindow`; a window that cannot shrink
// enough starts at the screen's top left corner. Called before each showing.
void PlacePracticeWindow(QWidget& window, const QWidget& mainWindow);

// Escape closes `window`, whichever of its controls has focus.
void CloseOnEscape(QWidget& window);

}  // namespace nadavex
