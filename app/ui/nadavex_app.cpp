#include "ui/nadavex_app.h"

#include <QCoreApplication>
#include <QLocale>

#include "core/about_text.h"
#include "core/help_field.h"
#include "core/startup.h"
#include "data_files.h"
#include "tuning/play_constants.h"
#include "ui/name_swaras_mode.h"
#include "ui/qt_host_services.h"

namespace nadavex {

namespace {
void Step(TuningModel& model, PitchStep step) {
  switch (step) {
    case PitchStep::kUpLarge:
      return model.StepUpLarge();
    case PitchStep::kUpMedium:
      return model.StepUpMedium();
    case PitchStep::kUpSmall:
      return model.StepUpSmall();
    case PitchStep::kDownLarge:
      return model.StepDownLarge();
    case PitchStep::kDownMedium:
      return model.StepDownMedium();
    case PitchStep::kDownSmall:
      return model.StepDownSmall();
  }
}
}  // namespace

NadavexApp::NadavexApp(PlatformParts parts)
    : host_(parts.host),
      output_(parts.device, parts.memory, parts.host),
      driver_(output_, parts.synth, parts.host),
      labels_(window_),
      player_(driver_),
      model_(player_, labels_, QLocale().decimalPoint().toStdString()),
      earTest_({window_, model_, labels_, parts.host, parts.modules, ""}) {
  // The practice modes: a play request of the main window ends a singing
  // session before the play starts.
  practice_ = std::make_unique<PracticeWiring>(
      PracticeWiring::Parts{window_, model_, output_, parts.host, parts.modules, parts.synth});
  // An open History shows each answered round of Name the swaras.
  connect(&practice_->nameSwaras(), &NameSwarasMode::roundAnswered, this, [this] {
    if (earTest_.historyShown()) earTest_.showHistory();
  });
  varisai_ = std::make_unique<VarisaiWiring>(
      VarisaiWiring::Parts{window_, model_, output_, parts.host, parts.modules});
  wireTuningHandlers();
  wireWindowHandlers();
}

NadavexApp::~NadavexApp() {
  // Exit and closing the main window have stopped the sound and released
  // the buffers already. Any other end stops the sound here, before the
  // driver and the windows go; the output releases what is still held.
  if (!ending_) output_.StopPlayback();
}

bool NadavexApp::start() {
  return RunStartup(model_.MutableState(), output_, host_);
}

void NadavexApp::show() {
  window_.show();
}

void NadavexApp::wireTuningHandlers() {
  TuneWindow* w = &window_;
  TuningModel& m = model_;
  connect(w, &TuneWindow::sruthiChosen, this, [&m](int index) { m.ChooseSruthi(index); });
  connect(w, &TuneWindow::instrumentChosen, this,
          [&m](InstrumentOption option) { m.ChooseInstrument(option); });
  connect(w, &TuneWindow::targetChosen, this,
          [&m](TargetNoteOption option) { m.ChooseTargetNote(option); });
  connect(w, &TuneWindow::droneVolumeChosen, this,
          [&m](DroneVolumeOption option) { m.ChooseDroneVolume(option); });

  connect(w, &TuneWindow::playSaPressed, this, [&m] { m.PlaySa(); });
  connect(w, &TuneWindow::playTunedNotePressed, this, [&m] { m.PlayTunedNote(); });
  connect(w, &TuneWindow::playCorrectNotePressed, this, [&m] { m.PlayCorrectNote(); });
  connect(w, &TuneWindow::playThaaraSaPressed, this, [&m] { m.PlayThaaraSa(); });
  connect(w, &TuneWindow::stepPressed, this, [&m](PitchStep step) { Step(m, step); });
  connect(w, &TuneWindow::resultPressed, this, [&m] { m.ShowResult(); });

  connect(w, &TuneWindow::playTamburaPressed, this,
          [this] { driver_.PlayDrone(kTamburaCs, PlaySettingsOf(model_.State())); });
}

void NadavexApp::wireWindowHandlers() {
  connect(&window_, &TuneWindow::exitChosen, this, &NadavexApp::exitProgram);
  connect(&window_, &TuneWindow::usingChosen, this, &NadavexApp::showHelpFile);
  connect(&window_, &TuneWindow::aboutChosen, this, &NadavexApp::showAbout);
  connect(&window_, &TuneWindow::unloading, this, &NadavexApp::shutDown);
}

void NadavexApp::showHelpFile() {
  const HelpFileText help = ReadHelpFile(data_files::kHelp);
  if (!help.ok) {
    host_.ShowMessage(help.error, "");
    return;
  }
  helpWindow().showText(help.text);
}

void NadavexApp::showAbout() {
  helpWindow().showText(AboutText());
}

HelpWindow& NadavexApp::helpWindow() {
  if (!help_) help_ = std::make_unique<HelpWindow>();
  return *help_;
}

void NadavexApp::stopAndRelease() {
  output_.StopPlayback();
  output_.ReleaseBuffers(output_.MemStatus());
}

void NadavexApp::endEventLoop() {
  host_.SetQuitting();
  // exit() rather than quit(): quit() would first ask every window to close,
  // running the main window's shut-down a second time.
  QCoreApplication::exit(0);
}

void NadavexApp::exitProgram() {
  if (ending_) return;
  ending_ = true;
  earTest_.end();
  stopAndRelease();
  endEventLoop();
  // The windows go with the program; nothing is deleted inside a handler.
  if (help_) help_->hide();
  window_.hide();
}

void NadavexApp::shutDown() {
  if (ending_) return;
  ending_ = true;
  earTest_.end();
  stopAndRelease();
  if (help_ && help_->isLoaded()) help_->unload();
  endEventLoop();
}

}  // namespace nadavex
