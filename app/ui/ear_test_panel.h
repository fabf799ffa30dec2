#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "practice/ear_test/target_choices.h"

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
  // The rounds per session the chooser shows.
  int roundsPerSession() const;
  // Fills a chooser; the entry whose key is `chosen` (else the first) shows.
  void setRagas(const std::vector<EarTestChoice>& ragas, const std::string& chosen);
  void setTargets(const std::vector<EarTestChoice>& targets, const std::string& chosen);
  // Shows the raga whose key is `key` as chosen, as the program's choice: no
  // ragaChosen follows.
  void showRaga(const std::string& key);
  std::string chosenRaga() const;
  std::string chosenTarget() const;
  // The random choice among the main window's notes applies to them only.
  void setRandomTargetEnabled(bool enabled);
  // Ticks or clears the random choice; randomTargetToggled follows a change.
  void setRandomTarget(bool on);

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

 private:
  // Each control's objectName is its member's name without the underscore;
  // tests and assistive tools find it by that.
  QLabel* lblRound_ = nullptr;
  QLabel* lblTarget_ = nullptr;
  QLabel* lblElapsed_ = nullptr;
  QLabel* lblSteps_ = nullptr;
  QLabel* lblPeeks_ = nullptr;
  QLabel* lblScore_ = nullptr;
  QLabel* lblSummary_ = nullptr;
  QLabel* lblHistory_ = nullptr;
  QPushButton* cmdNewRound_ = nullptr;
  QPushButton* cmdGiveUp_ = nullptr;
  QComboBox* cboRounds_ = nullptr;
  QComboBox* cboRaga_ = nullptr;
  QComboBox* cboTarget_ = nullptr;
  QCheckBox* chkRandomTarget_ = nullptr;
};

}  // namespace nadavex
