#include "history_window.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "history_chart_data.h"
#include "history_table_model.h"
#include "naming_stats.h"
#include "practice_texts.h"
#include "practice_window.h"
#include "session_summary.h"
#include "user_file_dialog.h"

namespace nadavex {

namespace {

QList<QPointF> PointsOf(const ChartSeries& series) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(series.points.size()));
  for (const ChartPoint& p : series.points) points.append(QPointF(p.x, p.y));
  return points;
}

// Ticks on whole multiples of the axis's step from 0, not a fixed count of
// them: a count over a short range puts ticks between whole numbers, whose
// labels then repeat.
void ApplyAxis(QValueAxis& axis, const ChartAxis& values) {
  axis.setLabelFormat(QStringLiteral("%d"));
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(0);
  axis.setTickInterval(values.tickStep);
  axis.setMinorTickCount(0);
  axis.setRange(0, values.max);
}

// A cell of the page's tables: read-only, its text also what a screen
// reader says for it.
QTableWidgetItem* Cell(const QString& text, const QString& spoken) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setData(Qt::AccessibleTextRole, spoken);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

// A read-only table that Tab leaves and whose cells the arrow keys visit.
QTableWidget* PageTable(const QString& objectName, const QString& spokenName) {
  auto* table = new QTableWidget;
  table->setObjectName(objectName);
  table->setAccessibleName(spokenName);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  return table;
}

// The heat map's colour for a share of the row: the right answers green,
// the confusions red, stronger as the share grows.
QColor HeatOf(double share, bool right) {
  const int strength = static_cast<int>(std::lround(200.0 * std::clamp(share, 0.0, 1.0)));
  return right ? QColor(255 - strength, 255, 255 - strength)
               : QColor(255, 255 - strength, 255 - strength);
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QStringLiteral("Ear test history"));

  lblSession = new QLabel(this);
  lblSession->setObjectName(QStringLiteral("lblSession"));
  lblAll = new QLabel(this);
  lblAll->setObjectName(QStringLiteral("lblAll"));
  for (QLabel* label : {lblSession, lblAll}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
  }

  chartView = new QChartView(new QChart, this);
  chartView->setObjectName(QStringLiteral("chartErrors"));
  chartView->setRenderHint(QPainter::Antialiasing, false);
  chartView->setMinimumHeight(200);
  chartView->setAccessibleName(QStringLiteral("Error in cents per round"));

  model_ = new HistoryTableModel(this);
  tblRounds = new QTableView(this);
  tblRounds->setObjectName(QStringLiteral("tblRounds"));
  tblRounds->setModel(model_);
  tblRounds->verticalHeader()->hide();
  tblRounds->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tblRounds->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblRounds->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblRounds->setAccessibleName(QStringLiteral("Rounds, newest first"));
  // Tab goes on to the buttons; the arrow keys move between cells.
  tblRounds->setTabKeyNavigation(false);

  cmdExport = new QPushButton(QStringLiteral("&Export CSV\u2026"), this);
  cmdExport->setObjectName(QStringLiteral("cmdExport"));
  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));

  // The summary, chart and table scroll when the screen is too small for
  // them; the buttons stay in view below.
  auto* content = new QWidget;
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addWidget(lblSession);
  contentLayout->addWidget(lblAll);
  contentLayout->addWidget(chartView, 3);
  contentLayout->addWidget(tblRounds, 2);
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("scrHistory"));
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  // Not a stop of its own for Tab: it scrolls to whichever child has focus.
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidget(content);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdExport);
  buttons->addWidget(cmdClose);
  // The ear test's page as it always was, then Name the swaras'.
  tabPages = new QTabWidget(this);
  tabPages->setObjectName(QStringLiteral("tabPages"));
  tabPages->addTab(scroller, QStringLiteral("&Ear test"));
  tabPages->addTab(buildNamingPage(), QStringLiteral("&Name the swaras"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabPages, 1);
  layout->addLayout(buttons);
  resize(760, 620);
  CloseOnEscape(*this);
  // Tab goes from the pages' tables to the buttons below them.
  setTabOrder(tabPages, tblShares);
  setTabOrder(tblShares, tblConfusion);
  setTabOrder(tblConfusion, tblRounds);
  setTabOrder(tblRounds, cmdExport);
  setTabOrder(cmdExport, cmdClose);

  connect(cmdExport, &QPushButton::clicked, this, &HistoryWindow::chooseExportFile);
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* HistoryWindow::buildNamingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pgNaming"));
  lblNaming = new QLabel;
  lblNaming->setObjectName(QStringLiteral("lblNaming"));
  lblConfused = new QLabel;
  lblConfused->setObjectName(QStringLiteral("lblConfused"));
  for (QLabel* label : {lblNaming, lblConfused}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
  }
  tblShares = PageTable(QStringLiteral("tblShares"),
                        QStringLiteral("Share right per swara over the latest rounds"));
  tblShares->setColumnCount(4);
  tblShares->setHorizontalHeaderLabels({QStringLiteral("Swara"), QStringLiteral("Played"),
                                        QStringLiteral("Right"), QStringLiteral("Share right")});
  tblShares->verticalHeader()->hide();
  tblConfusion = PageTable(QStringLiteral("tblConfusion"),
                           QStringLiteral("Confusions: rows played, columns answered"));

  auto* sharesCaption = new QLabel(
      QStringLiteral("&Share right per swara, last %1 rounds:").arg(naming::kShareWindowRounds));
  sharesCaption->setBuddy(tblShares);
  auto* confusionCaption =
      new QLabel(QStringLiteral("&Confusions (rows: the swara played; columns: the answer):"));
  confusionCaption->setBuddy(tblConfusion);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(lblNaming);
  layout->addWidget(sharesCaption);
  layout->addWidget(tblShares, 1);
  layout->addWidget(confusionCaption);
  layout->addWidget(tblConfusion, 2);
  layout->addWidget(lblConfused);
  showNamingRounds({});
  return page;
}

void HistoryWindow::showNamingRounds(const std::vector<naming::NamingRoundRecord>& rounds,
                                     const std::string& message) {
  const naming::NamingStats stats = naming::ComputeNamingStats(rounds);
  if (!message.empty()) {
    lblNaming->setText(QString::fromStdString(message));
  } else if (rounds.empty()) {
    lblNaming->setText(QStringLiteral("No rounds yet: Practice - Name the swaras starts one."));
  } else {
    lblNaming->setText(rounds.size() == 1
                           ? QStringLiteral("1 round answered.")
                           : QStringLiteral("%1 rounds answered.").arg(rounds.size()));
  }

  tblShares->setRowCount(static_cast<int>(stats.shares.size()));
  for (int row = 0; row < tblShares->rowCount(); ++row) {
    const naming::SwaraShare& share = stats.shares[static_cast<std::size_t>(row)];
    const QString name = QString::fromStdString(share.swara.name);
    const QString percent = QStringLiteral("%1 %").arg(std::lround(100.0 * share.Share()));
    tblShares->setItem(row, 0, Cell(name, name));
    tblShares->setItem(row, 1,
                       Cell(QString::number(share.played),
                            QStringLiteral("%1 played %2 times").arg(name).arg(share.played)));
    tblShares->setItem(row, 2,
                       Cell(QString::number(share.right),
                            QStringLiteral("%1 right %2 times").arg(name).arg(share.right)));
    tblShares->setItem(row, 3, Cell(percent, QStringLiteral("%1 right %2").arg(name, percent)));
  }
  tblShares->resizeColumnsToContents();

  const naming::ConfusionTable& table = stats.confusion;
  const int n = static_cast<int>(table.swaras.size());
  tblConfusion->clear();
  tblConfusion->setRowCount(n);
  tblConfusion->setColumnCount(n);
  QStringList names;
  for (const naming::SwaraLabel& label : table.swaras) names << QString::fromStdString(label.name);
  tblConfusion->setVerticalHeaderLabels(names);
  tblConfusion->setHorizontalHeaderLabels(names);
  for (int row = 0; row < n; ++row) {
    int rowTotal = 0;
    for (int column = 0; column < n; ++column) {
      rowTotal += table.At(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
    }
    for (int column = 0; column < n; ++column) {
      const int count = table.At(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
      const QString spoken =
          row == column ? QStringLiteral("%1 answered right %2 times").arg(names[row]).arg(count)
                        : QStringLiteral("%1 answered as %2 %3 times")
                              .arg(names[row], names[column])
                              .arg(count);
      QTableWidgetItem* item = Cell(QString::number(count), spoken);
      item->setToolTip(spoken);
      item->setBackground(
          HeatOf(rowTotal == 0 ? 0.0 : static_cast<double>(count) / rowTotal, row == column));
      item->setForeground(Qt::black);
      tblConfusion->setItem(row, column, item);
    }
  }
  tblConfusion->resizeColumnsToContents();

  QStringList sentences;
  for (const naming::ConfusedPair& pair : stats.mostConfused) {
    QString sentence = QString::fromStdString(naming::ConfusionSentence(pair));
    sentence[0] = sentence[0].toUpper();
    sentences << sentence + QLatin1Char('.');
  }
  lblConfused->setText(sentences.isEmpty() ? QString() : sentences.join(QLatin1Char('\n')));
}

const std::vector<RoundRecord>& HistoryWindow::rounds() const {
  return model_->rounds();
}

void HistoryWindow::showRounds(std::vector<RoundRecord> rounds, const std::string& message) {
  const SessionSummary last = SummaryOf(LastSession(rounds));
  const SessionSummary all = SummaryOf(rounds);
  if (!message.empty()) {
    lblSession->setText(QString::fromStdString(message));
  } else if (rounds.empty()) {
    lblSession->setText(QStringLiteral("No rounds yet: Practice - Ear test starts one."));
  } else {
    lblSession->setText(QStringLiteral("Last session: ") +
                        QString::fromStdString(SummaryText(last)));
  }
  lblAll->setText(rounds.empty()
                      ? QString()
                      : QStringLiteral("All rounds: ") + QString::fromStdString(SummaryText(all)));
  model_->setRounds(std::move(rounds));
  tblRounds->resizeColumnsToContents();
  cmdExport->setEnabled(!model_->rounds().empty());
  rebuildChart();
}

void HistoryWindow::rebuildChart() {
  const HistoryChartData chartData = ChartDataOf(model_->rounds(), kChartPointsPerSeries);
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("|Error| in cents per round"));
  chart->legend()->setAlignment(Qt::AlignBottom);

  auto* axisX = new QValueAxis;
  axisX->setTitleText(QStringLiteral("Round"));
  ApplyAxis(*axisX, chartData.roundAxis);
  auto* axisY = new QValueAxis;
  axisY->setTitleText(QStringLiteral("Cents"));
  ApplyAxis(*axisY, chartData.centsAxis);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);

  for (const ChartSeries& target : chartData.targets) {
    auto* series = new QScatterSeries;
    series->setName(QString::fromStdString(target.name));
    series->setMarkerSize(6);
    series->setBorderColor(Qt::transparent);
    series->replace(PointsOf(target));
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  if (!chartData.median.points.empty()) {
    auto* median = new QLineSeries;
    median->setName(QString::fromStdString(chartData.median.name));
    QPen pen(Qt::black);
    pen.setWidth(2);
    median->setPen(pen);
    median->replace(PointsOf(chartData.median));
    chart->addSeries(median);
    median->attachAxis(axisX);
    median->attachAxis(axisY);
  }
  QChart* old = chartView->chart();
  chartView->setChart(chart);
  delete old;
}

bool HistoryWindow::exportCsv(const QString& path, QString* error) const {
  const std::string csv = HistoryCsv(model_->rounds());
  std::string reason;
  if (!files::WriteWholeFile(path.toStdString(),
                             {reinterpret_cast<const uint8_t*>(csv.data()), csv.size()},
                             UserFileRules(), &reason)) {
    if (error != nullptr) *error = QString::fromStdString(reason);
    return false;
  }
  return true;
}

void HistoryWindow::chooseExportFile() {
  const QString path =
      AskForFileToSave(this, UserFileKind::kHistoryCsv, QStringLiteral("Export the history"),
                       QStringLiteral("nadavex-history.csv"), QStringLiteral("CSV files (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  if (!exportCsv(path, &error)) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Nadavex"),
                    QStringLiteral("The history could not be exported: ") + error, QMessageBox::Ok,
                    this);
    box.exec();
  }
}

}  // namespace nadavex
