#include "ui/help_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>

#include "ui/help_text_box.h"
#include "ui/twips.h"
#include "ui/window_colours.h"
#include "ui/window_font.h"

namespace nadavex {

namespace {
constexpr int kClientWidth = 9450;
constexpr int kClientHeight = 5100;
constexpr int kScreenLeft = 1485;
constexpr int kScreenTop = 1815;
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Nadavex Help"));
  setFont(WindowFont(8.25));
  // The text box covers the whole client area, so the window's own
  // background never shows; only the text box's colours are set.

  QAction* mnuClose = menuBar()->addAction(QStringLiteral("&Close"));
  mnuClose->setObjectName(QStringLiteral("mnuClose"));
  // Esc and Ctrl+W close the window too, wherever its focus is.
  mnuClose->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
  mnuClose->setShortcutContext(Qt::WindowShortcut);
  connect(mnuClose, &QAction::triggered, this, &HelpWindow::unload);

  txtHelp_ = new HelpTextBox(this);
  txtHelp_->setObjectName(QStringLiteral("txtHelp"));
  txtHelp_->setFont(WindowFont(9.75));
  QPalette palette = txtHelp_->palette();
  palette.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
  palette.setColor(QPalette::Text, SystemWindowTextColour());
  txtHelp_->setPalette(palette);
  // The text box fills the client area and follows it when resized.
  setCentralWidget(txtHelp_);
  placeAtFirstPosition();
}

void HelpWindow::placeAtFirstPosition() {
  // The client area below the menu bar has its own place and size on the
  // screen. setGeometry, unlike move, places the window without its frame,
  // so the window manager's title bar and borders do not shift it.
  const int menuHeight = menuBar()->sizeHint().height();
  setGeometry(TwipsToPixels(kScreenLeft), TwipsToPixels(kScreenTop) - menuHeight,
              TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight) + menuHeight);
}

void HelpWindow::showText(std::string_view text) {
  if (!loaded_) {
    placeAtFirstPosition();
    loaded_ = true;
  }
  txtHelp_->setHelpText(text);
  show();
  raise();
  activateWindow();
}

void HelpWindow::unload() {
  loaded_ = false;
  txtHelp_->clear();
  hide();
}

void HelpWindow::closeEvent(QCloseEvent* event) {
  unload();
  event->accept();
}

}  // namespace nadavex
