#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "practice/ear_test/round_record.h"
#include "practice/name_swaras/naming_round_record.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace nadavex {

class HistoryTableModel;

// The ear test's history: a summary of the last session and of all rounds,
// a chart of |error| per round (one series per target note and the running
// median), the table of rounds, newest first, and an export to CSV. Escape
// closes it; the summary, chart and table scroll on a small screen. A second
// page holds Name the swaras: the share right per swara over the latest
// rounds, the confusion table as a heat map and the most confused pairs.
class HistoryWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryWindow(QWidget* parent = nullptr);

  // Shows these rounds (oldest first) and, when not empty, a message about
  // the history itself in place of the summary.
  void showRounds(std::vector<RoundRecord> rounds, const std::string& message = "");
  const std::vector<RoundRecord>& rounds() const;

  // Shows Name the swaras' rounds (oldest first) on their page and, when not
  // empty, a message about the history in place of its summary.
  void showNamingRounds(const std::vector<naming::NamingRoundRecord>& rounds,
                        const std::string& message = "");

  // Writes the rounds as CSV to `path`, all or nothing; the error on failure.
  bool exportCsv(const QString& path, QString* error) const;

 private:
  void chooseExportFile();
  void rebuildChart();
  QWidget* buildNamingPage();

  HistoryTableModel* model_ = nullptr;
  // Each control's objectName is its member's name without the underscore
  // (the chart's is chartErrors); tests and assistive tools find it by that.
  QLabel* lblSession_ = nullptr;
  QLabel* lblAll_ = nullptr;
  QChartView* chartView_ = nullptr;
  QTableView* tblRounds_ = nullptr;
  QPushButton* cmdExport_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QTabWidget* tabPages_ = nullptr;
  QLabel* lblNaming_ = nullptr;
  QTableWidget* tblShares_ = nullptr;
  QTableWidget* tblConfusion_ = nullptr;
  QLabel* lblConfused_ = nullptr;
};

}  // namespace nadavex
