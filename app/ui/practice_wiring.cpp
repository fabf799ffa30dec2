/*
 * Adds Sing along and Name the swaras to the main window's Practice menu and ties both to that
 * window's play, unload and exit signals. Choosing an item hands the model's current Sa to the
 * practice and opens it. Name the swaras is built with this object, Sing along at its first
 * choice, so singAlong_ must be checked for null while nameSwaras_ need not be.
 */
#include "ui/practice_wiring.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <string>

#include "playback/audio_output.h"
#include "playback/host_services.h"
#include "tuning/control_plays.h"
#include "tuning/tuning_model.h"
#include "ui/name_swaras_mode.h"
#include "ui/practice_modules.h"
#include "ui/practice_window.h"
#include "ui/tune_window.h"

namespace nadavex {

PracticeWiring::PracticeWiring(Parts parts) : parts_(parts) {
  TuneWindow& window = parts_.window;
  QAction* singAlong = window.practiceMenu()->addAction(QStringLiteral("&Sing along…"));
  singAlong->setObjectName(QStringLiteral("mnuSingAlong"));
  connect(singAlong, &QAction::triggered, this, &PracticeWiring::showSingAlong);
  nameSwaras_ = std::make_unique<NameSwarasMode>(NameSwarasMode::Parts{
      window, parts_.synth, [this] { parts_.output.StopPlayback(); }, "", ""});
  QAction* nameSwaras = window.practiceMenu()->addAction(QStringLiteral("&Name the swaras…"));
  nameSwaras->setObjectName(QStringLiteral("mnuNameSwaras"));
  connect(nameSwaras, &QAction::triggered, this, &PracticeWiring::showNameSwaras);

  // Every play request of the main window stops the sound before it, the
  // singing session's included.
  connect(&window, &TuneWindow::playRequested, this, &PracticeWiring::endSessions);
  // The windows go with the main window.
  connect(&window, &TuneWindow::unloading, this, &PracticeWiring::closeWindows);
  connect(&window, &TuneWindow::exitChosen, this, &PracticeWiring::closeWindows);
}

// Defaulted here because the header only declares the two view types, and unique_ptr needs them
// complete to delete them.
PracticeWiring::~PracticeWiring() = default;

void PracticeWiring::endSessions() {
  if (singAlong_) singAlong_->EndSession();
  nameSwaras_->endSound();
}

void PracticeWiring::closeWindows() {
  if (singAlong_) singAlong_->Window().close();
  nameSwaras_->close();
}

void PracticeWiring::showNameSwaras() {
  // The main window holds the flute's Sa two octaves up; the drone is in
  // the sruthi's.
  const TuningState& state = parts_.model.State();
  const double sa =
      state.Instrument == kInstrumentFlute ? state.SaFreq / kFluteSaFactor : state.SaFreq;
  nameSwaras_->open(sa);
}

void PracticeWiring::showSingAlong() {
  if (!singAlong_) {
    std::string error;
    // A failed load leaves singAlong_ null, so the next choice from the menu tries again.
    singAlong_ = parts_.modules.MakeSingAlong({[this] { parts_.output.StopPlayback(); }}, &error);
    if (!singAlong_) {
      parts_.host.ShowMessage(error, "");
      return;
    }
  }
  const TuningState& state = parts_.model.State();
  // Given at each choice, not only the first, so the window can follow a tuning changed since.
  singAlong_->SetStartingPoint(state.SaFreq, state.RatioNum, state.RatioDen);
  QWidget& window = singAlong_->Window();
  // A window already on screen stays where the learner moved it; it is only raised.
  if (!window.isVisible()) PlacePracticeWindow(window, parts_.window);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace nadavex
