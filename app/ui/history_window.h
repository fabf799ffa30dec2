#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "round_record.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTableView;

namespace nadavex {

class HistoryTableModel;

// The ear test's history: a summary of the last session and of all rounds,
// a chart of |error| per round (one series per target note and the running
// median), the table of rounds, newest first, and an export to CSV. Escape
// closes it; the summary, chart and table scroll on a small screen.
class HistoryWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryWindow(QWidget* parent = nullptr);

  // Shows these rounds (oldest first) and, when not empty, a message about
  // the history itself in place of the summary.
  void showRounds(std::vector<RoundRecord> rounds, const std::string& message = "");
  const std::vector<RoundRecord>& rounds() const;

  // Writes the rounds as CSV to `path`, all or nothing; the error on failure.
  bool exportCsv(const QString& path, QString* error) const;

  QLabel* lblSession = nullptr;
  QLabel* lblAll = nullptr;
  QChartView* chartView = nullptr;
  QTableView* tblRounds = nullptr;
  QPushButton* cmdExport = nullptr;
  QPushButton* cmdClose = nullptr;

 private:
  void chooseExportFile();
  void rebuildChart();

  HistoryTableModel* model_ = nullptr;
};

}  // namespace nadavex
