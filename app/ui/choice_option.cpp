#include "ui/choice_option.h"

namespace nadavex {

ChoiceOption::ChoiceOption(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    if (on) emit chosen();
  });
  // A click first changes the state (and so has already said `chosen`),
  // then reports itself; a click on the chosen option changes nothing.
  connect(this, &QAbstractButton::clicked, this, [this] {
    const bool changed = clickChangesState_;
    clickChangesState_ = false;
    if (!changed) emit chosen();
  });
}

ChoiceOption* ChoiceOption::of(QAbstractButton* button) {
  return qobject_cast<ChoiceOption*>(button);
}

void ChoiceOption::nextCheckState() {
  clickChangesState_ = true;
  QRadioButton::nextCheckState();
}

}  // namespace nadavex
