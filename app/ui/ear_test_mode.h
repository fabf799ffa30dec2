#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>

#include "practice/ear_test/ear_test_session.h"
#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/seeded_random.h"
#include "practice/history/sqlite_history.h"
#include "ui/ear_test_choices.h"
#include "ui/ear_test_panel.h"
#include "ui/practice_modules.h"

namespace nadavex {

class HostServices;
class TuneWindow;
class TuningLabels;
class TuningModel;

// The main window's exercise as the ear test sees it: the model's state, the
// target option chosen as a click would show it, the tuned note placed, the
// result text cleared or shown.
class WindowRoundTuning : public RoundTuning {
 public:
  WindowRoundTuning(TuneWindow& window, TuningModel& model, TuningLabels& labels)
      : window_(window), model_(model), labels_(labels) {}
  const TuningState& State() const override;
  TargetNoteOption ChosenTarget() const override;
  void ChooseTarget(TargetNoteOption option) override;
  void SetUnofferedTarget(const RoundTarget& target) override;
  void SetTunedFreq(float freq) override;
  void ClearResult() override;
  void ShowResult() override;

 private:
  TuneWindow& window_;
  TuningModel& model_;
  TuningLabels& labels_;
};

// Where the ear test keeps its rounds: the SQLite store, opened on the first
// round, so the program writes no file until the learner uses the ear test.
class LazyHistory : public RoundHistory {
 public:
  explicit LazyHistory(std::string path) : path_(std::move(path)) {}
  // Opens the store if not tried yet; the message to show once, if any.
  std::string Prepare();
  bool Append(const RoundRecord& round) override;
  std::string TakeMessage() { return store_.TakeMessage(); }
  // True once after each round that reached the store (kept or not).
  bool TakeAppended() { return std::exchange(appended_, false); }
  bool Kept() const { return store_.Available(); }
  const std::string& Path() const { return path_; }
  // The history window found damage: the next round first rebuilds the file.
  void RepairBeforeNextRound() { repair_ = true; }

 private:
  std::string path_;
  SqliteHistory store_;
  bool tried_ = false;
  bool appended_ = false;
  bool repair_ = false;
};

// Practice - Ear test and Practice - History: the panel beside the main
// window, the rounds over the main window's exercise, and the history.
class EarTestMode : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    TuneWindow& window;
    TuningModel& model;
    TuningLabels& labels;
    HostServices& host;
    PracticeModules& modules;  // where the history window comes from
    std::string historyPath;   // empty: $XDG_DATA_HOME/nadavex/history.sqlite3
  };
  explicit EarTestMode(Parts parts);
  ~EarTestMode() override;

  // Practice - Ear test: shows the panel and starts a round unless one runs.
  void open();
  // Practice - History: reads the history afresh and shows it.
  void showHistory();
  // The program ends: the round in progress is dropped, both windows go.
  void end();

  // The panel, made on first use: the program starts without it.
  EarTestPanel& panel();
  // The history window, made on first use; null, after a message, when its
  // module cannot be loaded.
  HistoryView* historyView();
  // Whether the history window is made and showing.
  bool historyShown() const;
  EarTestSession& session() { return session_; }

 private:
  void newRound();
  void refresh();
  void tellHistoryProblem();
  EarTestPanelView viewOf() const;
  void makePanel();

  TuneWindow& window_;
  TuningModel& model_;
  HostServices& host_;
  WindowRoundTuning tuning_;
  SeededRandom random_;
  SystemPracticeClock clock_;
  LazyHistory store_;
  EarTestSession session_;
  std::unique_ptr<EarTestPanel> panel_;
  std::unique_ptr<EarTestChoices> choices_;  // made with the panel, which it fills
  PracticeModules& modules_;
  std::unique_ptr<HistoryView> history_;
  QTimer ticker_;  // the elapsed time while a round runs
};

}  // namespace nadavex
