#include "nadavex_app.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "about_text.h"
#include "choice_option.h"
#include "help_field.h"
#include "qt_host_services.h"
#include "startup.h"

namespace nadavex {

namespace {
constexpr const char* kHelpFile = "UsingNadavex.txt";
constexpr int16_t kTamburaDur = 250;
}  // namespace

NadavexApp::NadavexApp(PlatformParts parts)
    : host_(parts.host),
      output_(parts.device, parts.memory, parts.host),
      driver_(output_, parts.synth, parts.host),
      labels_(window_),
      player_(driver_, model_),
      model_(player_, labels_, QLocale().decimalPoint().toStdString()),
      earTest_({window_, model_, labels_, parts.host, ""}) {
  // Ahead of the play handlers, so that a play ends a singing session first.
  practice_ = std::make_unique<PracticeWiring>(window_, model_, output_);
  wireTuningHandlers();
  wireWindowHandlers();
}

NadavexApp::~NadavexApp() {
  // Whatever way the program ends, the sound stops before the buffers go.
  output_.StopPlayback();
  output_.ReleaseBuffers(output_.MemStatus());
}

bool NadavexApp::start() {
  return runStartup(model_.MutableState(), output_, host_);
}

void NadavexApp::show() {
  window_.show();
}

void NadavexApp::wireTuningHandlers() {
  TuneWindow& w = window_;
  TuningModel& m = model_;
  auto onClick = [this](QAbstractButton* button, auto handler) {
    connect(button, &QAbstractButton::clicked, this, handler);
  };
  // Options run their handler once per choice, whether it was made by
  // mouse, keyboard or an assistive tool.
  auto onChoose = [this](QAbstractButton* option, auto handler) {
    connect(ChoiceOption::of(option), &ChoiceOption::chosen, this, handler);
  };

  for (int i = 0; i < static_cast<int>(w.optSruthi.size()); ++i)
    onChoose(w.optSruthi[i], [&m, i] { m.ChooseSruthi(i); });
  onChoose(w.optVeena, [&m] { m.ChooseInstrument(InstrumentOption::optVeena); });
  onChoose(w.optFlute, [&m] { m.ChooseInstrument(InstrumentOption::optFlute); });
  onChoose(w.optGa, [&m] { m.ChooseTargetNote(TargetNoteOption::optGa); });
  onChoose(w.optMa, [&m] { m.ChooseTargetNote(TargetNoteOption::optMa); });
  onChoose(w.optPa, [&m] { m.ChooseTargetNote(TargetNoteOption::optPa); });
  onChoose(w.optUsa, [&m] { m.ChooseTargetNote(TargetNoteOption::optUsa); });
  onChoose(w.optSruthiOff, [&m] { m.ChooseDroneVolume(DroneVolumeOption::optSruthiOff); });
  onChoose(w.optsruthiHalf, [&m] { m.ChooseDroneVolume(DroneVolumeOption::optsruthiHalf); });
  onChoose(w.optSruthiOn, [&m] { m.ChooseDroneVolume(DroneVolumeOption::optSruthiOn); });

  onClick(w.cmdSa, [&m] { m.PlaySa(); });
  onClick(w.cmdNote, [&m] { m.PlayTunedNote(); });
  onClick(w.cmdCorrect, [&m] { m.PlayCorrectNote(); });
  onClick(w.cmdThaara, [&m] { m.PlayThaaraSa(); });
  onClick(w.cmdUL, [&m] { m.StepUpLarge(); });
  onClick(w.cmdUM, [&m] { m.StepUpMedium(); });
  onClick(w.cmdUS, [&m] { m.StepUpSmall(); });
  onClick(w.cmdDL, [&m] { m.StepDownLarge(); });
  onClick(w.cmdDM, [&m] { m.StepDownMedium(); });
  onClick(w.cmdDS, [&m] { m.StepDownSmall(); });
  onClick(w.cmdShow, [&m] { m.ShowResult(); });

  onClick(w.cmdPlayTamb,
          [this] { driver_.PlayDrone(kTamburaDur, playSettingsOf(model_.State())); });
}

void NadavexApp::wireWindowHandlers() {
  connect(window_.mnuExit, &QAction::triggered, this, &NadavexApp::exitProgram);
  connect(window_.mnuUse, &QAction::triggered, this, &NadavexApp::showHelpFile);
  connect(window_.mnuAbout, &QAction::triggered, this, &NadavexApp::showAbout);
  connect(&window_, &TuneWindow::unloading, this, &NadavexApp::shutDown);
}

void NadavexApp::showHelpFile() {
  const HelpFileText help = readHelpFile(kHelpFile);
  if (!help.ok) {
    host_.ShowMessage(help.error, "");
    return;
  }
  help_.showText(help.text);
}

void NadavexApp::showAbout() {
  help_.showText(aboutText());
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
  help_.hide();
  window_.hide();
}

void NadavexApp::shutDown() {
  if (ending_) return;
  ending_ = true;
  earTest_.end();
  stopAndRelease();
  if (help_.isLoaded()) help_.unload();
  endEventLoop();
}

}  // namespace nadavex
