#pragma once

class QWidget;

namespace nadavex {

// Keeps `area`'s minimum height at what its layout needs at its width. Qt
// gives a window the minimum of its layout as if no label wrapped its text;
// a label that wraps to more lines then pushes the widgets below it over one
// another. With this the window grows instead, whenever the width or a
// label's text changes.
void KeepRoomForWrappedText(QWidget& area);

}  // namespace nadavex
