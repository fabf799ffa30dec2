#include "ui/help_text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextCursor>

#include "core/line_breaks.h"

namespace nadavex {

HelpTextBox::HelpTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Nothing can be typed here, so no caret: the keyboard still selects.
  setCursorWidth(0);
  setUndoRedoEnabled(false);
  setAcceptDrops(false);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void HelpTextBox::setHelpText(std::string_view text) {
  setPlainText(QString::fromStdString(ToDisplayLineBreaks(text)));
  moveCursor(QTextCursor::Start);
}

QString HelpTextBox::selectionText() const {
  QString text = textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void HelpTextBox::copySelection() {
  QApplication::clipboard()->setText(selectionText());
}

bool HelpTextBox::isCopyKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier);
}

bool HelpTextBox::event(QEvent* event) {
  // Claim every Ctrl+C variant before a window shortcut can take it.
  if (event->type() == QEvent::ShortcutOverride && isCopyKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void HelpTextBox::keyPressEvent(QKeyEvent* event) {
  if (isCopyKey(event)) {
    copySelection();
    event->accept();
    return;
  }
  // Read-only: navigation and selection keys work, typed characters do not.
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace nadavex
