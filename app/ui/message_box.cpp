#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace nadavex {

void ShowModalMessage(const std::string& text, const std::string& title) {
  // The caption is exactly the title given: the program's own boxes come
  // with "Nadavex" filled in by the host services, while the library's boxes
  // keep their own titles, the empty one and the single blank included.
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);

  // The pointer shape is a stack: push the arrow for the box, pop it after,
  // so whatever was shown before comes back unchanged.
  const bool overBusyPointer = QApplication::overrideCursor() != nullptr;
  if (overBusyPointer) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (overBusyPointer) QApplication::restoreOverrideCursor();
}

void ShowLibraryMessage(const char* text, const char* title) {
  ShowModalMessage(text != nullptr ? text : "", title != nullptr ? title : "");
}

}  // namespace nadavex
