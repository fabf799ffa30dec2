/*
 * Ties captions to the controls they name, and keeps a label's shown text and spoken name in step.
 */
#include "ui/named_labels.h"

#include <QLabel>
#include <QString>

namespace nadavex {

QLabel* BuddyCaption(const QString& text, QWidget* buddy) {
  auto* caption = new QLabel(text);
  caption->setBuddy(buddy);
  return caption;
}

QLabel* BuddyCaption(const QString& text, const QString& spokenName, QWidget* buddy) {
  QLabel* caption = BuddyCaption(text, buddy);
  caption->setAccessibleName(spokenName);
  return caption;
}

void ShowNamed(QLabel& label, const QString& caption, const QString& text) {
  // A new label already holds empty text, so without the name check a first empty text would leave
  // it unnamed.
  if (label.text() == text && !label.accessibleName().isEmpty()) return;
  label.setText(text);
  label.setAccessibleName(text.isEmpty() ? caption : caption + QStringLiteral(": ") + text);
}

}  // namespace nadavex
