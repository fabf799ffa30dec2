#include "practice_wiring.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <string>

#include "audio_output.h"
#include "host_services.h"
#include "practice_modules.h"
#include "practice_window.h"
#include "tune_window.h"
#include "tuning_model.h"

namespace nadavex {

PracticeWiring::PracticeWiring(Parts parts) : parts_(parts) {
  TuneWindow& window = parts_.window;
  QAction* singAlong = window.practiceMenu()->addAction(QStringLiteral("&Sing along…"));
  singAlong->setObjectName(QStringLiteral("mnuSingAlong"));
  connect(singAlong, &QAction::triggered, this, &PracticeWiring::showSingAlong);

  // Every play request of the main window stops the sound before it, the
  // singing session's included.
  connect(&window, &TuneWindow::playRequested, this, &PracticeWiring::endSessions);
  // The windows go with the main window.
  connect(&window, &TuneWindow::unloading, this, &PracticeWiring::closeWindows);
  connect(&window, &TuneWindow::exitChosen, this, &PracticeWiring::closeWindows);
}

PracticeWiring::~PracticeWiring() = default;

void PracticeWiring::endSessions() {
  if (singAlong_) singAlong_->EndSession();
}

void PracticeWiring::closeWindows() {
  if (singAlong_) singAlong_->Window().close();
}

void PracticeWiring::showSingAlong() {
  if (!singAlong_) {
    std::string error;
    singAlong_ = parts_.modules.MakeSingAlong({[this] { parts_.output.StopPlayback(); }}, &error);
    if (!singAlong_) {
      parts_.host.ShowMessage(error, "");
      return;
    }
  }
  const TuningState& state = parts_.model.State();
  singAlong_->SetStartingPoint(state.SaFreq, state.RatioNum, state.RatioDen);
  QWidget& window = singAlong_->Window();
  if (!window.isVisible()) PlacePracticeWindow(window, parts_.window);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace nadavex
