#pragma once

class QLabel;
class QString;
class QWidget;

namespace nadavex {

// A caption whose access key moves the focus to `buddy`; a screen reader
// reads it under `spokenName` when one is given (a caption's own text may
// carry a colon or an access-key mark the reader should not say).
QLabel* BuddyCaption(const QString& text, QWidget* buddy);
QLabel* BuddyCaption(const QString& text, const QString& spokenName, QWidget* buddy);

// Shows `text` in `label`, which a screen reader names "caption: text" (or
// the caption alone while the text is empty). Each new name is an event on
// the accessibility bus, so only a change sets it.
void ShowNamed(QLabel& label, const QString& caption, const QString& text);

}  // namespace nadavex
