#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace nadavex {

void showModalMessage(const std::string& text, const std::string& title) {
  const QString caption = title.empty() ? QStringLiteral("Nadavex") : QString::fromStdString(title);
  QMessageBox box(QMessageBox::NoIcon, caption, QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);

  // The pointer shape is a stack: push the arrow for the box, pop it after,
  // so whatever was shown before comes back unchanged.
  const bool overBusyPointer = QApplication::overrideCursor() != nullptr;
  if (overBusyPointer) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (overBusyPointer) QApplication::restoreOverrideCursor();
}

void showLibraryMessage(const char* text, const char* title) {
  showModalMessage(text != nullptr ? text : "", title != nullptr ? title : "");
}

}  // namespace nadavex
