#pragma once

#include <QRadioButton>

namespace nadavex {

// An option button of a group that says when it becomes the chosen one,
// however that happens: a mouse click, Space, an arrow key or an assistive
// tool's Toggle action each give one `chosen` per change. Clicking the option
// that is already chosen gives one too, since that starts the exercise over.
// Only the chosen option of a group takes focus by Tab, so Tab enters a
// group on its choice and the arrow keys move within it.
class ChoiceOption : public QRadioButton {
  Q_OBJECT

 public:
  ChoiceOption(const QString& caption, QWidget* parent);

  // The option behind a window's option button; null for a plain one.
  static ChoiceOption* of(QAbstractButton* button);

 signals:
  void chosen();

 protected:
  // Called by a click only when it changes the check state.
  void nextCheckState() override;

 private:
  bool clickChangesState_ = false;
};

}  // namespace nadavex
