#pragma once

#include <QMainWindow>
#include <string_view>

namespace nadavex {

class HelpTextBox;

// frmHelp: the modeless window that shows the help file or the About text.
// "Unloading" it (its Close item, Esc, Ctrl+W or its close box) hides it and
// discards its text; the next text it is given shows it afresh at its first
// place.
class HelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Puts `text` into txtHelp and shows the window, loading it if needed.
  void showText(std::string_view text);
  void unload();
  bool isLoaded() const { return loaded_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void placeAtFirstPosition();

  HelpTextBox* txtHelp_ = nullptr;  // txtHelp; its menu's one item is mnuClose
  bool loaded_ = false;
};

}  // namespace nadavex
