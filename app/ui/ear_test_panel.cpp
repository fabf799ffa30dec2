/*
 * Lays out the ear test's window and translates between its widgets and plain values. State comes
 * in through showView() and the setters, and the user's actions go out as signals; no rule of the
 * exercise is decided here. Raga and target items carry a key as item data beside the visible
 * text, and that key, not the text, is what callers pass and receive. Choosers report only what
 * the user picks, while the random target box also reports a change made by code.
 */
#include "ui/ear_test_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/combo_box_access.h"
#include "ui/practice_window.h"

namespace nadavex {

namespace {

// The only counts a session can be given from this panel; setRoundsPerSession ignores others.
constexpr int kRoundChoices[] = {5, 10, 20};

QLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Otherwise Qt would guess the format and could read a text containing tags as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A screen reader reads a label's accessible name alone, so the name carries
// the value after what it is; a label without one is read by its text.
void ShowValue(QLabel* label, const char* what, const QString& text) {
  label->setText(text);
  label->setAccessibleName(QString::fromLatin1(what) + QStringLiteral(": ") + text);
}

void FillChooser(QComboBox* box, const std::vector<EarTestChoice>& choices,
                 const std::string& chosen) {
  // Old items go first, since the keys of the previous list may not be valid in the new one.
  box->clear();
  for (const EarTestChoice& choice : choices) {
    box->addItem(QString::fromStdString(choice.text), QString::fromStdString(choice.key));
  }
  const int index = box->findData(QString::fromStdString(chosen));
  // An unknown key gives index -1 and the first item is taken instead, so a filled chooser always
  // has a choice.
  box->setCurrentIndex(index >= 0 ? index : 0);
}

std::string KeyOf(const QComboBox* box, int index) {
  // With no current item the index is -1, for which itemData gives an invalid value and the key
  // comes out empty.
  return box->itemData(index).toString().toStdString();
}

}  // namespace

// Qt::Window gives the panel a frame of its own although it has a parent; without the flag it
// would be drawn inside the main window.
EarTestPanel::EarTestPanel(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmEarTest"));
  setWindowTitle(QStringLiteral("Ear test"));

  // The round, the session's summary and the history's note name themselves
  // ("Round 3 of 10", "So far: ..."): a screen reader reads their texts.
  lblRound_ = MakeLabel(this, "lblRound");
  QFont bigger = lblRound_->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 1.4);
  lblRound_->setFont(bigger);
  lblTarget_ = MakeLabel(this, "lblTarget");
  lblElapsed_ = MakeLabel(this, "lblElapsed");
  lblSteps_ = MakeLabel(this, "lblSteps");
  lblPeeks_ = MakeLabel(this, "lblPeeks");
  lblScore_ = MakeLabel(this, "lblScore");
  lblSummary_ = MakeLabel(this, "lblSummary");
  lblHistory_ = MakeLabel(this, "lblHistory");
  // These texts vary in length, and the panel's width is fixed, so long ones have to continue on
  // another line.
  for (QLabel* wrapping : {lblTarget_, lblScore_, lblSummary_, lblHistory_}) {
    wrapping->setWordWrap(true);
  }

  cmdNewRound_ = new QPushButton(QStringLiteral("&New round"), this);
  cmdNewRound_->setObjectName(QStringLiteral("cmdNewRound"));
  cmdGiveUp_ = new QPushButton(QStringLiteral("&Give up"), this);
  cmdGiveUp_->setObjectName(QStringLiteral("cmdGiveUp"));
  cboRounds_ = new QComboBox(this);
  cboRounds_->setObjectName(QStringLiteral("cboRounds"));
  // The count is stored as an int beside its text, which is what lets findData(count) find it and
  // activated report it as a number.
  for (int count : kRoundChoices) cboRounds_->addItem(QString::number(count), count);
  ChooseOnItemToggle(*cboRounds_);
  chkRandomTarget_ = new QCheckBox(QStringLiteral("Random &target"), this);
  chkRandomTarget_->setObjectName(QStringLiteral("chkRandomTarget"));
  cboRaga_ = new QComboBox(this);
  cboRaga_->setObjectName(QStringLiteral("cboRaga"));
  cboTarget_ = new QComboBox(this);
  cboTarget_->setObjectName(QStringLiteral("cboTarget"));
  for (QComboBox* chooser : {cboRaga_, cboTarget_}) {
    // Long raga names would widen the fixed-width panel.
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser->setMinimumContentsLength(12);
    ChooseOnItemToggle(*chooser);
  }

  auto* counts = new QFormLayout;
  counts->addRow(QStringLiteral("Target"), lblTarget_);
  counts->addRow(QStringLiteral("Time"), lblElapsed_);
  counts->addRow(QStringLiteral("Steps"), lblSteps_);
  counts->addRow(QStringLiteral("Peeks at the correct note"), lblPeeks_);
  // The underlined letters of the panel, N, G, T, R, A and E, all differ; a new caption needs
  // another letter, or Alt with that letter becomes ambiguous.
  auto* roundsLabel = new QLabel(QStringLiteral("&Rounds per session"), this);
  roundsLabel->setBuddy(cboRounds_);
  counts->addRow(roundsLabel, cboRounds_);
  // The buddies give the choosers their accessible names.
  auto* ragaLabel = new QLabel(QStringLiteral("R&aga"), this);
  ragaLabel->setBuddy(cboRaga_);
  counts->addRow(ragaLabel, cboRaga_);
  auto* targetLabel = new QLabel(QStringLiteral("Targ&et"), this);
  targetLabel->setBuddy(cboTarget_);
  counts->addRow(targetLabel, cboTarget_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdNewRound_);
  buttons->addWidget(cmdGiveUp_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblRound_);
  layout->addLayout(counts);
  layout->addWidget(chkRandomTarget_);
  layout->addLayout(buttons);
  layout->addWidget(lblScore_);
  layout->addWidget(lblSummary_);
  layout->addWidget(lblHistory_);
  // The stretch takes up spare height at the bottom, so the rows stay together at the top.
  layout->addStretch(1);
  setFixedWidth(340);
  CloseOnEscape(*this);

  // clicked and toggled: what a mouse, the keyboard and a screen reader's
  // press or toggle action all raise, once each.
  connect(cmdNewRound_, &QPushButton::clicked, this, &EarTestPanel::newRoundClicked);
  connect(cmdGiveUp_, &QPushButton::clicked, this, &EarTestPanel::giveUpClicked);
  connect(chkRandomTarget_, &QCheckBox::toggled, this, &EarTestPanel::randomTargetToggled);
  // activated follows a user's choice and not setCurrentIndex, so filling or setting a chooser
  // from code does not come back as a choice. ChooseOnItemToggle emits it too, for a selection
  // made in the closed list.
  connect(cboRounds_, &QComboBox::activated, this,
          [this](int index) { emit roundsPerSessionChosen(cboRounds_->itemData(index).toInt()); });
  connect(cboRaga_, &QComboBox::activated, this,
          [this](int index) { emit ragaChosen(KeyOf(cboRaga_, index)); });
  connect(cboTarget_, &QComboBox::activated, this,
          [this](int index) { emit targetChosen(KeyOf(cboTarget_, index)); });
}

void EarTestPanel::showView(const EarTestPanelView& view) {
  lblRound_->setText(QString::fromStdString(view.round));
  ShowValue(lblTarget_, "Target", QString::fromStdString(view.target));
  ShowValue(lblElapsed_, "Time", QString::fromStdString(view.elapsed));
  ShowValue(lblSteps_, "Steps", QString::number(view.steps));
  ShowValue(lblPeeks_, "Peeks at the correct note", QString::number(view.peeks));
  ShowValue(lblScore_, "Score", QString::fromStdString(view.score));
  lblSummary_->setText(QString::fromStdString(view.summary));
  lblHistory_->setText(QString::fromStdString(view.history));
  // A hidden label takes no room in the layout, so this must be settled before adjustSize() works
  // out the height.
  lblHistory_->setVisible(!view.history.empty());
  // Just one of the two buttons is enabled at a time: a round must end before another can be
  // started here.
  cmdNewRound_->setEnabled(!view.inRound);
  cmdGiveUp_->setEnabled(view.inRound);
  // The height follows the texts (a score or summary may wrap to more lines)
  // rather than squeezing the rows.
  adjustSize();
}

void EarTestPanel::setRoundsPerSession(int count) {
  const int index = cboRounds_->findData(count);
  // For a count of 7 findData gives -1 and the present choice stays; a caller that needs the count
  // in force reads it back with roundsPerSession().
  if (index >= 0) cboRounds_->setCurrentIndex(index);
}

void EarTestPanel::setRagas(const std::vector<EarTestChoice>& ragas, const std::string& chosen) {
  FillChooser(cboRaga_, ragas, chosen);
}

void EarTestPanel::setTargets(const std::vector<EarTestChoice>& targets,
                              const std::string& chosen) {
  FillChooser(cboTarget_, targets, chosen);
}

int EarTestPanel::roundsPerSession() const {
  return cboRounds_->currentData().toInt();
}

void EarTestPanel::showRaga(const std::string& key) {
  // There is no fallback here: a key that is not in the list clears the choice, so setRagas has to
  // come first and the key must be one of its own.
  cboRaga_->setCurrentIndex(cboRaga_->findData(QString::fromStdString(key)));
}

std::string EarTestPanel::chosenRaga() const {
  return KeyOf(cboRaga_, cboRaga_->currentIndex());
}

std::string EarTestPanel::chosenTarget() const {
  return KeyOf(cboTarget_, cboTarget_->currentIndex());
}

void EarTestPanel::setRandomTargetEnabled(bool enabled) {
  // Disabling the box leaves its tick as it was, so the choice is there again once the main
  // window's note is the target.
  chkRandomTarget_->setEnabled(enabled);
}

void EarTestPanel::setRandomTarget(bool on) {
  // Raises toggled if the state changes, and so reaches every listener of randomTargetToggled as a
  // click would.
  chkRandomTarget_->setChecked(on);
}

void EarTestPanel::closeEvent(QCloseEvent* event) {
  // Closing only hides the panel, and its choosers keep their values for the next opening. Hiding
  // it from code brings no close event, so `closed` is not emitted when the program's end hides
  // the panel.
  event->accept();
  emit closed();
}

}  // namespace nadavex
