#include "practice_wiring.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <random>

#include "alsa_capture.h"
#include "alsa_device_catalogue.h"
#include "alsa_stream_output.h"
#include "aubio_pitch_detector.h"
#include "audio_output.h"
#include "control_plays.h"
#include "just_swaras.h"
#include "music/just_swaras.h"
#include "name_swaras_mode.h"
#include "practice_window.h"
#include "sing_along_window.h"
#include "tune_window.h"
#include "tuning_model.h"

namespace nadavex {

namespace {

// The main window's target (ga, ma, pa or upper Sa) among the just swaras.
int SwaraOfRatio(int num, int den) {
  return music::JustSwaraOfRatio(num, den).value_or(music::kPaIndex);
}

// The file that remembers the sing-along choices, in the user's settings
// folder for the program.
QString SingAlongSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/sing-along.conf");
}

}  // namespace

PracticeWiring::PracticeWiring(TuneWindow& window, const TuningModel& model, AudioOutput& output,
                               SynthLibrary& synth)
    : window_(window), model_(model), output_(output) {
  QAction* singAlong = window.practiceMenu()->addAction(QStringLiteral("&Sing along…"));
  singAlong->setObjectName(QStringLiteral("mnuSingAlong"));
  connect(singAlong, &QAction::triggered, this, &PracticeWiring::showSingAlong);
  nameSwaras_ = std::make_unique<NameSwarasMode>(
      NameSwarasMode::Parts{window, synth, [this] { output_.StopPlayback(); }, "", ""});
  QAction* nameSwaras = window.practiceMenu()->addAction(QStringLiteral("&Name the swaras…"));
  nameSwaras->setObjectName(QStringLiteral("mnuNameSwaras"));
  connect(nameSwaras, &QAction::triggered, this, &PracticeWiring::showNameSwaras);

  // Every play request of the main window stops the sound before it, the
  // singing session's included.
  connect(&window, &TuneWindow::playRequested, this, &PracticeWiring::endSessions);
  // The windows go with the main window.
  connect(&window, &TuneWindow::unloading, this, [this] {
    if (singAlong_) singAlong_->close();
    nameSwaras_->close();
  });
  connect(&window, &TuneWindow::exitChosen, this, [this] {
    if (singAlong_) singAlong_->close();
    nameSwaras_->close();
  });
}

PracticeWiring::~PracticeWiring() = default;

void PracticeWiring::endSessions() {
  if (singAlong_) singAlong_->endSession();
  nameSwaras_->endSound();
}

void PracticeWiring::showNameSwaras() {
  // The main window holds the flute's Sa two octaves up; the drone is in
  // the sruthi's.
  const TuningState& state = model_.State();
  const double sa =
      state.Instrument == kInstrumentFlute ? state.SaFreq / kFluteSaFactor : state.SaFreq;
  nameSwaras_->open(sa);
}

void PracticeWiring::showSingAlong() {
  if (!singAlong_) {
    capture_ = std::make_unique<alsa::AlsaCapture>();
    droneOutput_ = std::make_unique<alsa::AlsaStreamOutput>();
    devices_ = std::make_unique<alsa::AlsaDeviceCatalogue>();
    SingAlongParts parts{
        *capture_,
        *droneOutput_,
        [] { return pitch::MakeAubioPitchDetector(); },
        [](double saHz) { return sing::MakeTamburaDroneSource(saHz, std::random_device{}()); },
        [this] { output_.StopPlayback(); },
        *devices_,
        SingAlongSettingsFile()};
    singAlong_ = std::make_unique<SingAlongWindow>(std::move(parts));
  }
  const TuningState& state = model_.State();
  singAlong_->setStartingPoint(state.SaFreq, SwaraOfRatio(state.RatioNum, state.RatioDen));
  if (!singAlong_->isVisible()) PlacePracticeWindow(*singAlong_, window_);
  singAlong_->show();
  singAlong_->raise();
  singAlong_->activateWindow();
}

}  // namespace nadavex
