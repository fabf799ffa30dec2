#include "ear_test_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "combo_box_access.h"
#include "practice_window.h"

namespace nadavex {

namespace {

constexpr int kRoundChoices[] = {5, 10, 20};

QLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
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
  box->clear();
  for (const EarTestChoice& choice : choices) {
    box->addItem(QString::fromStdString(choice.text), QString::fromStdString(choice.key));
  }
  const int index = box->findData(QString::fromStdString(chosen));
  box->setCurrentIndex(index >= 0 ? index : 0);
}

std::string KeyOf(const QComboBox* box, int index) {
  return box->itemData(index).toString().toStdString();
}

}  // namespace

EarTestPanel::EarTestPanel(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmEarTest"));
  setWindowTitle(QStringLiteral("Ear test"));

  // The round, the session's summary and the history's note name themselves
  // ("Round 3 of 10", "So far: ..."): a screen reader reads their texts.
  lblRound = MakeLabel(this, "lblRound");
  QFont bigger = lblRound->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 1.4);
  lblRound->setFont(bigger);
  lblTarget = MakeLabel(this, "lblTarget");
  lblElapsed = MakeLabel(this, "lblElapsed");
  lblSteps = MakeLabel(this, "lblSteps");
  lblPeeks = MakeLabel(this, "lblPeeks");
  lblScore = MakeLabel(this, "lblScore");
  lblSummary = MakeLabel(this, "lblSummary");
  lblHistory = MakeLabel(this, "lblHistory");
  for (QLabel* wrapping : {lblTarget, lblScore, lblSummary, lblHistory}) {
    wrapping->setWordWrap(true);
  }

  cmdNewRound = new QPushButton(QStringLiteral("&New round"), this);
  cmdNewRound->setObjectName(QStringLiteral("cmdNewRound"));
  cmdGiveUp = new QPushButton(QStringLiteral("&Give up"), this);
  cmdGiveUp->setObjectName(QStringLiteral("cmdGiveUp"));
  cboRounds = new QComboBox(this);
  cboRounds->setObjectName(QStringLiteral("cboRounds"));
  for (int count : kRoundChoices) cboRounds->addItem(QString::number(count), count);
  ChooseOnItemToggle(*cboRounds);
  chkRandomTarget = new QCheckBox(QStringLiteral("Random &target"), this);
  chkRandomTarget->setObjectName(QStringLiteral("chkRandomTarget"));
  cboRaga = new QComboBox(this);
  cboRaga->setObjectName(QStringLiteral("cboRaga"));
  cboTarget = new QComboBox(this);
  cboTarget->setObjectName(QStringLiteral("cboTarget"));
  for (QComboBox* chooser : {cboRaga, cboTarget}) {
    // Long raga names would widen the fixed-width panel.
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser->setMinimumContentsLength(12);
    ChooseOnItemToggle(*chooser);
  }

  auto* counts = new QFormLayout;
  counts->addRow(QStringLiteral("Target"), lblTarget);
  counts->addRow(QStringLiteral("Time"), lblElapsed);
  counts->addRow(QStringLiteral("Steps"), lblSteps);
  counts->addRow(QStringLiteral("Peeks at the correct note"), lblPeeks);
  auto* roundsLabel = new QLabel(QStringLiteral("&Rounds per session"), this);
  roundsLabel->setBuddy(cboRounds);
  counts->addRow(roundsLabel, cboRounds);
  // The buddies give the choosers their accessible names.
  auto* ragaLabel = new QLabel(QStringLiteral("R&aga"), this);
  ragaLabel->setBuddy(cboRaga);
  counts->addRow(ragaLabel, cboRaga);
  auto* targetLabel = new QLabel(QStringLiteral("Targ&et"), this);
  targetLabel->setBuddy(cboTarget);
  counts->addRow(targetLabel, cboTarget);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdNewRound);
  buttons->addWidget(cmdGiveUp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblRound);
  layout->addLayout(counts);
  layout->addWidget(chkRandomTarget);
  layout->addLayout(buttons);
  layout->addWidget(lblScore);
  layout->addWidget(lblSummary);
  layout->addWidget(lblHistory);
  layout->addStretch(1);
  setFixedWidth(340);
  CloseOnEscape(*this);

  // clicked and toggled: what a mouse, the keyboard and a screen reader's
  // press or toggle action all raise, once each.
  connect(cmdNewRound, &QPushButton::clicked, this, &EarTestPanel::newRoundClicked);
  connect(cmdGiveUp, &QPushButton::clicked, this, &EarTestPanel::giveUpClicked);
  connect(chkRandomTarget, &QCheckBox::toggled, this, &EarTestPanel::randomTargetToggled);
  connect(cboRounds, &QComboBox::activated, this,
          [this](int index) { emit roundsPerSessionChosen(cboRounds->itemData(index).toInt()); });
  connect(cboRaga, &QComboBox::activated, this,
          [this](int index) { emit ragaChosen(KeyOf(cboRaga, index)); });
  connect(cboTarget, &QComboBox::activated, this,
          [this](int index) { emit targetChosen(KeyOf(cboTarget, index)); });
}

void EarTestPanel::showView(const EarTestPanelView& view) {
  lblRound->setText(QString::fromStdString(view.round));
  ShowValue(lblTarget, "Target", QString::fromStdString(view.target));
  ShowValue(lblElapsed, "Time", QString::fromStdString(view.elapsed));
  ShowValue(lblSteps, "Steps", QString::number(view.steps));
  ShowValue(lblPeeks, "Peeks at the correct note", QString::number(view.peeks));
  ShowValue(lblScore, "Score", QString::fromStdString(view.score));
  lblSummary->setText(QString::fromStdString(view.summary));
  lblHistory->setText(QString::fromStdString(view.history));
  lblHistory->setVisible(!view.history.empty());
  cmdNewRound->setEnabled(!view.inRound);
  cmdGiveUp->setEnabled(view.inRound);
  // The height follows the texts (a score or summary may wrap to more lines)
  // rather than squeezing the rows.
  adjustSize();
}

void EarTestPanel::setRoundsPerSession(int count) {
  const int index = cboRounds->findData(count);
  if (index >= 0) cboRounds->setCurrentIndex(index);
}

void EarTestPanel::setRagas(const std::vector<EarTestChoice>& ragas, const std::string& chosen) {
  FillChooser(cboRaga, ragas, chosen);
}

void EarTestPanel::setTargets(const std::vector<EarTestChoice>& targets,
                              const std::string& chosen) {
  FillChooser(cboTarget, targets, chosen);
}

std::string EarTestPanel::chosenRaga() const {
  return KeyOf(cboRaga, cboRaga->currentIndex());
}

std::string EarTestPanel::chosenTarget() const {
  return KeyOf(cboTarget, cboTarget->currentIndex());
}

void EarTestPanel::setRandomTargetEnabled(bool enabled) {
  chkRandomTarget->setEnabled(enabled);
}

void EarTestPanel::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace nadavex
