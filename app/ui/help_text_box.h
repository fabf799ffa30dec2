#pragma once

#include <QPlainTextEdit>
#include <string_view>

namespace nadavex {

// The help window's text box: it shows the help or About text, wraps it,
// always has a vertical scroll bar and cannot be edited, so it draws no
// caret (the keyboard still moves and extends the selection). Typing,
// Backspace and pasting change nothing; Ctrl+C with or without Shift or Alt
// puts the selection on the clipboard, and an empty selection puts an empty
// text.
class HelpTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit HelpTextBox(QWidget* parent = nullptr);

  // Shows `text`, whose lines may end in CR LF, from its beginning.
  void setHelpText(std::string_view text);

  // The selection with its line breaks as LF.
  QString selectionText() const;
  void copySelection();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static bool isCopyKey(const QKeyEvent* event);
};

}  // namespace nadavex
