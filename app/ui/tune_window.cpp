#include "ui/tune_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "tuning/control_plays.h"
#include "ui/choice_option.h"
#include "ui/raw_text_label.h"
#include "ui/tune_window_layout.h"
#include "ui/twips.h"
#include "ui/window_colours.h"
#include "ui/window_font.h"

namespace nadavex {

namespace {

constexpr int kClientWidth = 9345;
constexpr int kClientHeight = 6690;
constexpr int kScreenLeft = 1680;
constexpr int kScreenTop = 2175;

const QColor kWindowGrey(0xE0, 0xE0, 0xE0);

}  // namespace

TuneWindow::TuneWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmTune"));
  setWindowTitle(QStringLiteral("Nadavex"));
  setFont(WindowFont(8.25));

  buildMenus();

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("frmTuneClient"));
  client->setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  SetBackground(client, kWindowGrey);
  SetTextColour(client, SystemWindowTextColour());
  BuildTuneWindowControls(client, c_);
  setCentralWidget(client);
  connectChoices();
  connectButtons();

  // The controls sit at fixed places, so the window keeps its size.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The client area below the menu bar has its own place on the screen.
  // setGeometry, unlike move, places the window without its frame, so the
  // window manager's title bar and borders do not shift it.
  const QPoint clientTopLeft(TwipsToPixels(kScreenLeft), TwipsToPixels(kScreenTop));
  setGeometry(QRect(clientTopLeft - QPoint(0, menuBar()->sizeHint().height()), sizeHint()));
}

void TuneWindow::buildMenus() {
  QAction* exit = menuBar()->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("mnuExit"));
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  QAction* use = help->addAction(QStringLiteral("&Using Nadavex"));
  use->setObjectName(QStringLiteral("mnuUse"));
  QAction* about = help->addAction(QStringLiteral("&About"));
  about->setObjectName(QStringLiteral("mnuAbout"));
  connect(exit, &QAction::triggered, this, &TuneWindow::exitChosen);
  connect(use, &QAction::triggered, this, &TuneWindow::usingChosen);
  connect(about, &QAction::triggered, this, &TuneWindow::aboutChosen);
}

QMenu* TuneWindow::practiceMenu() {
  if (practiceMenu_ == nullptr) {
    // Its access key is A: P already belongs to Play Sa, whose Alt+P must
    // keep pressing that button.
    practiceMenu_ = menuBar()->addMenu(QStringLiteral("Pr&actice"));
    practiceMenu_->setObjectName(QStringLiteral("mnuPractice"));
  }
  return practiceMenu_;
}

void TuneWindow::connectChoices() {
  // ChoiceOption says `chosen` once per real choice, however it was made.
  auto onChosen = [this](QRadioButton* option, auto tell) {
    connect(ChoiceOption::of(option), &ChoiceOption::chosen, this, tell);
  };
  for (int i = 0; i < static_cast<int>(c_.sruthiOptions.size()); ++i) {
    onChosen(c_.sruthiOptions[static_cast<std::size_t>(i)], [this, i] { emit sruthiChosen(i); });
  }
  onChosen(c_.veenaOption, [this] { emit instrumentChosen(InstrumentOption::kVeena); });
  onChosen(c_.fluteOption, [this] { emit instrumentChosen(InstrumentOption::kFlute); });
  onChosen(c_.gaOption, [this] { emit targetChosen(TargetNoteOption::kGa); });
  onChosen(c_.maOption, [this] { emit targetChosen(TargetNoteOption::kMa); });
  onChosen(c_.paOption, [this] { emit targetChosen(TargetNoteOption::kPa); });
  onChosen(c_.upperSaOption, [this] { emit targetChosen(TargetNoteOption::kUpperSa); });
  onChosen(c_.droneOffOption, [this] { emit droneVolumeChosen(DroneVolumeOption::kOff); });
  onChosen(c_.droneMediumOption, [this] { emit droneVolumeChosen(DroneVolumeOption::kMedium); });
  onChosen(c_.droneHighOption, [this] { emit droneVolumeChosen(DroneVolumeOption::kHigh); });
}

void TuneWindow::connectButtons() {
  // `clicked` comes once from a mouse click, an access key, Space and an
  // assistive tool's Press action alike.
  auto onPlay = [this](QPushButton* button, auto tell) {
    connect(button, &QAbstractButton::clicked, this, [this, tell] {
      emit playRequested();
      tell();
    });
  };
  onPlay(c_.playSa, [this] { emit playSaPressed(); });
  onPlay(c_.playTunedNote, [this] { emit playTunedNotePressed(); });
  onPlay(c_.playCorrectNote, [this] { emit playCorrectNotePressed(); });
  onPlay(c_.playThaaraSa, [this] { emit playThaaraSaPressed(); });
  const std::pair<QPushButton*, PitchStep> steps[] = {
      {c_.stepUpLarge, PitchStep::kUpLarge},       {c_.stepUpMedium, PitchStep::kUpMedium},
      {c_.stepUpSmall, PitchStep::kUpSmall},       {c_.stepDownLarge, PitchStep::kDownLarge},
      {c_.stepDownMedium, PitchStep::kDownMedium}, {c_.stepDownSmall, PitchStep::kDownSmall}};
  for (const auto& [button, step] : steps) {
    onPlay(button, [this, step = step] { emit stepPressed(step); });
  }
  nameStepButtons();
  onPlay(c_.playTambura, [this] { emit playTamburaPressed(); });
  connect(c_.showResult, &QAbstractButton::clicked, this, &TuneWindow::resultPressed);
}

void TuneWindow::nameStepButtons() {
  // The captions say only Large, Medium and Small, twice over: a screen
  // reader, which reads a button without its frame, hears the direction and
  // the step in the name. The captions stay as they are.
  const std::pair<QPushButton*, QString> names[] = {
      {c_.stepUpLarge, QStringLiteral("Up large, %1 Hz").arg(kLargeStepHz)},
      {c_.stepUpMedium, QStringLiteral("Up medium, %1 Hz").arg(kMediumStepHz)},
      {c_.stepUpSmall, QStringLiteral("Up small, %1 Hz").arg(kSmallStepHz)},
      {c_.stepDownLarge, QStringLiteral("Down large, %1 Hz").arg(kLargeStepHz)},
      {c_.stepDownMedium, QStringLiteral("Down medium, %1 Hz").arg(kMediumStepHz)},
      {c_.stepDownSmall, QStringLiteral("Down small, %1 Hz").arg(kSmallStepHz)}};
  for (const auto& [button, name] : names) button->setAccessibleName(name);
}

RawTextLabel* TuneWindow::labelWidget(TuningLabel label) const {
  switch (label) {
    case TuningLabel::lblSruthi:
      return c_.saFreqLabel;
    case TuningLabel::lblcFreq:
      return c_.targetFreqLabel;
    case TuningLabel::lblCNoteName:
      return c_.targetNameLabel;
    case TuningLabel::lblShow:
      return c_.resultLabel;
    case TuningLabel::lblNoteFr:
      break;
  }
  return c_.tunedFreqLabel;
}

void TuneWindow::setLabel(TuningLabel label, std::string_view text) {
  labelWidget(label)->setRawText(text);
}

const std::string& TuneWindow::label(TuningLabel label) const {
  return labelWidget(label)->rawText();
}

void TuneWindow::showTarget(TargetNoteOption option) {
  QRadioButton* shown = c_.paOption;
  switch (option) {
    case TargetNoteOption::kGa:
      shown = c_.gaOption;
      break;
    case TargetNoteOption::kMa:
      shown = c_.maOption;
      break;
    case TargetNoteOption::kPa:
      break;
    case TargetNoteOption::kUpperSa:
      shown = c_.upperSaOption;
      break;
  }
  shown->setChecked(true);
}

TargetNoteOption TuneWindow::chosenTarget() const {
  if (c_.gaOption->isChecked()) return TargetNoteOption::kGa;
  if (c_.maOption->isChecked()) return TargetNoteOption::kMa;
  if (c_.upperSaOption->isChecked()) return TargetNoteOption::kUpperSa;
  return TargetNoteOption::kPa;
}

void TuneWindow::closeEvent(QCloseEvent* event) {
  emit unloading();
  event->accept();
}

}  // namespace nadavex
