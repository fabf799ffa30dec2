#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "target_choices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace nadavex {

// What the ear-test panel shows; the texts come from the round logic.
struct EarTestPanelView {
  std::string round;    // "Round 3 of 10"
  std::string target;   // the round's target note, named in full
  std::string elapsed;  // "0:42"
  int steps = 0;
  int peeks = 0;
  std::string score;    // how the last round ended, or what to do now
  std::string summary;  // the session so far
  std::string history;  // whether rounds are kept
  bool inRound = false;
};

// The small window beside the main window while the ear test runs: the
// round, its target, time and steps, the last score and the session so far,
// with New round, Give up, the rounds per session, the raga, the target
// choice and the random-target choice.
// It holds no logic; the ear-test mode connects its signals. Escape closes it.
class EarTestPanel : public QWidget {
  Q_OBJECT

 public:
  explicit EarTestPanel(QWidget* parent = nullptr);

  void showView(const EarTestPanelView& view);
  void setRoundsPerSession(int count);
  // Fills a chooser; the entry whose key is `chosen` (else the first) shows.
  void setRagas(const std::vector<EarTestChoice>& ragas, const std::string& chosen);
  void setTargets(const std::vector<EarTestChoice>& targets, const std::string& chosen);
  std::string chosenRaga() const;
  std::string chosenTarget() const;
  // The random choice among the main window's notes applies to them only.
  void setRandomTargetEnabled(bool enabled);

  QLabel* lblRound = nullptr;
  QLabel* lblTarget = nullptr;
  QLabel* lblElapsed = nullptr;
  QLabel* lblSteps = nullptr;
  QLabel* lblPeeks = nullptr;
  QLabel* lblScore = nullptr;
  QLabel* lblSummary = nullptr;
  QLabel* lblHistory = nullptr;
  QPushButton* cmdNewRound = nullptr;
  QPushButton* cmdGiveUp = nullptr;
  QComboBox* cboRounds = nullptr;
  QComboBox* cboRaga = nullptr;
  QComboBox* cboTarget = nullptr;
  QCheckBox* chkRandomTarget = nullptr;

 signals:
  void newRoundClicked();
  void giveUpClicked();
  void roundsPerSessionChosen(int count);
  void randomTargetToggled(bool on);
  // The learner chose a raga or a target; the key of the chosen entry.
  void ragaChosen(const std::string& key);
  void targetChosen(const std::string& key);
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace nadavex
