/*
 * Adds the menu entry that opens the varisai window and ties that window to the main one. The view
 * is made on the first choice and kept, so later choices show the same one again. The main
 * window's signals are connected before any view exists, so their handlers check for null.
 */
#include "ui/varisai_wiring.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <string>

#include "playback/audio_output.h"
#include "playback/host_services.h"
#include "tuning/tuning_model.h"
#include "ui/practice_modules.h"
#include "ui/practice_window.h"
#include "ui/tune_window.h"

namespace nadavex {

VarisaiWiring::VarisaiWiring(Parts parts) : parts_(parts) {
  TuneWindow& window = parts_.window;
  QAction* varisai = window.practiceMenu()->addAction(QStringLiteral("&Varisai…"));
  varisai->setObjectName(QStringLiteral("mnuVarisai"));
  connect(varisai, &QAction::triggered, this, &VarisaiWiring::showVarisai);
  connect(&window, &TuneWindow::playRequested, this, [this] {
    if (varisai_) varisai_->EndSession();
  });
  const auto close = [this] {
    if (varisai_) varisai_->Window().close();
  };
  connect(&window, &TuneWindow::unloading, this, close);
  connect(&window, &TuneWindow::exitChosen, this, close);
}

VarisaiWiring::~VarisaiWiring() = default;

void VarisaiWiring::showVarisai() {
  if (!varisai_) {
    std::string error;
    // On failure the pointer stays null, so the next choice of the menu entry tries again.
    varisai_ = parts_.modules.MakeVarisai({[this] { parts_.output.StopPlayback(); }, {}}, &error);
    if (!varisai_) {
      parts_.host.ShowMessage(error, "");
      return;
    }
  }
  varisai_->SetStartingPoint(parts_.model.State().SaFreq);
  QWidget& window = varisai_->Window();
  // Only a hidden window is placed; one already open stays where the user moved it.
  if (!window.isVisible()) PlacePracticeWindow(window, parts_.window);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace nadavex
