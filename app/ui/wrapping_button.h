#pragma once

#include <QPushButton>

namespace nadavex {

// A command button whose caption wraps onto more lines when it is wider
// than the button (the Result button's caption needs three), centred, with
// its access key underlined.
class WrappingButton : public QPushButton {
  Q_OBJECT

 public:
  WrappingButton(const QString& caption, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace nadavex
