/*
 * Shows the practice history on two pages: the ear test's summaries, error chart and table, and
 * the swara naming results with their confusions. showRounds moves the ear-test rounds into the
 * table model, and the chart, the export button and the CSV export read them back from there.
 * showNamingRounds fills the other page from freshly computed statistics and keeps no rounds
 * itself. The constructor builds both pages before it sets the tab order, because that order runs
 * through the tables of both.
 */
#include "ui/history_window.h"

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

#include "practice/ear_test/history_chart_data.h"
#include "practice/ear_test/practice_texts.h"
#include "practice/ear_test/session_summary.h"
#include "practice/name_swaras/naming_stats.h"
#include "ui/history_table_model.h"
#include "ui/practice_window.h"
#include "ui/user_file_dialog.h"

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
  // A step of 5 with a maximum of 20 labels the axis 0, 5, 10, 15 and 20.
  axis.setTickInterval(values.tickStep);
  axis.setMinorTickCount(0);
  axis.setRange(0, values.max);
}

// A cell of the page's tables: read-only, its text also what a screen
// reader says for it.
QTableWidgetItem* Cell(const QString& text, const QString& spoken) {
  // The item has no owner until setItem hands it to a table.
  auto* item = new QTableWidgetItem(text);
  // Leaving out Qt::ItemIsEditable makes the cell read-only; it can still be selected and visited.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setData(Qt::AccessibleTextRole, spoken);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

// A read-only table that Tab leaves and whose cells the arrow keys visit.
QTableWidget* PageTable(const QString& objectName, const QString& spokenName) {
  // Created without a parent; the layout it is added to gives it one.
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
  // A share of 0.5 gives a strength of 100: (155, 255, 155) for a right answer, (255, 155, 155)
  // for a confusion. A share of 0 is white, and at 1 the two faded channels stop at 55, so the
  // cell never reaches the pure colour.
  const int strength = static_cast<int>(std::lround(200.0 * std::clamp(share, 0.0, 1.0)));
  return right ? QColor(255 - strength, 255, 255 - strength)
               : QColor(255, 255 - strength, 255 - strength);
}

}  // namespace

// Qt::Window keeps this a window of its own even when it has a parent, which then still owns it.
HistoryWindow::HistoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QStringLiteral("Ear test history"));

  lblSession_ = new QLabel(this);
  lblSession_->setObjectName(QStringLiteral("lblSession"));
  lblAll_ = new QLabel(this);
  lblAll_->setObjectName(QStringLiteral("lblAll"));
  for (QLabel* label : {lblSession_, lblAll_}) {
    // Plain text, so that a message or name containing "<" is shown as written and not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
  }

  // The view takes ownership of this empty chart, which stands in until rebuildChart replaces it.
  chartView_ = new QChartView(new QChart, this);
  chartView_->setObjectName(QStringLiteral("chartErrors"));
  chartView_->setRenderHint(QPainter::Antialiasing, false);
  chartView_->setMinimumHeight(200);
  chartView_->setAccessibleName(QStringLiteral("Error in cents per round"));

  // Parented to the window, because setModel does not take ownership of the model.
  model_ = new HistoryTableModel(this);
  tblRounds_ = new QTableView(this);
  tblRounds_->setObjectName(QStringLiteral("tblRounds"));
  tblRounds_->setModel(model_);
  tblRounds_->verticalHeader()->hide();
  tblRounds_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tblRounds_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblRounds_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblRounds_->setAccessibleName(QStringLiteral("Rounds, newest first"));
  // Tab goes on to the buttons; the arrow keys move between cells.
  tblRounds_->setTabKeyNavigation(false);

  cmdExport_ = new QPushButton(QStringLiteral("&Export CSV\u2026"), this);
  cmdExport_->setObjectName(QStringLiteral("cmdExport"));
  cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));

  // The summary, chart and table scroll when the screen is too small for
  // them; the buttons stay in view below.
  auto* content = new QWidget;
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addWidget(lblSession_);
  contentLayout->addWidget(lblAll_);
  // The chart and the table share spare height 3 to 2, while the labels, with no stretch, keep to
  // their own height.
  contentLayout->addWidget(chartView_, 3);
  contentLayout->addWidget(tblRounds_, 2);
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("scrHistory"));
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  // Not a stop of its own for Tab: it scrolls to whichever child has focus.
  scroller->setFocusPolicy(Qt::NoFocus);
  // The scroll area takes ownership of the content here. The content's layout has to be in place
  // first, or the content would not show.
  scroller->setWidget(content);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdExport_);
  buttons->addWidget(cmdClose_);
  // The ear test's page as it always was, then Name the swaras'.
  tabPages_ = new QTabWidget(this);
  tabPages_->setObjectName(QStringLiteral("tabPages"));
  tabPages_->addTab(scroller, QStringLiteral("&Ear test"));
  tabPages_->addTab(buildNamingPage(), QStringLiteral("&Name the swaras"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabPages_, 1);
  layout->addLayout(buttons);
  resize(760, 620);
  CloseOnEscape(*this);
  // Tab goes from the pages' tables to the buttons below them.
  setTabOrder(tabPages_, tblShares_);
  // setTabOrder puts its second widget after its first, so these calls run from front to back; in
  // another order a later call could undo an earlier link. Tab passes over widgets on the hidden
  // page, so one chain serves both pages.
  setTabOrder(tblShares_, tblConfusion_);
  setTabOrder(tblConfusion_, tblRounds_);
  setTabOrder(tblRounds_, cmdExport_);
  setTabOrder(cmdExport_, cmdClose_);

  connect(cmdExport_, &QPushButton::clicked, this, &HistoryWindow::chooseExportFile);
  connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
}

// Builds the naming page and sets the members showNamingRounds fills. The widgets start without a
// parent: the layout hands them to the page, and the caller's addTab hands the page to the tab
// widget.
QWidget* HistoryWindow::buildNamingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pgNaming"));
  lblNaming_ = new QLabel;
  lblNaming_->setObjectName(QStringLiteral("lblNaming"));
  lblConfused_ = new QLabel;
  lblConfused_->setObjectName(QStringLiteral("lblConfused"));
  for (QLabel* label : {lblNaming_, lblConfused_}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
  }
  tblShares_ = PageTable(QStringLiteral("tblShares"),
                         QStringLiteral("Share right per swara over the latest rounds"));
  tblShares_->setColumnCount(4);
  tblShares_->setHorizontalHeaderLabels({QStringLiteral("Swara"), QStringLiteral("Played"),
                                         QStringLiteral("Right"), QStringLiteral("Share right")});
  tblShares_->verticalHeader()->hide();
  tblConfusion_ = PageTable(QStringLiteral("tblConfusion"),
                            QStringLiteral("Confusions: rows played, columns answered"));

  auto* sharesCaption = new QLabel(
      QStringLiteral("&Share right per swara, last %1 rounds:").arg(naming::kShareWindowRounds));
  // The caption cannot take the focus itself, so its mnemonic moves the focus to the buddy table.
  sharesCaption->setBuddy(tblShares_);
  auto* confusionCaption =
      new QLabel(QStringLiteral("&Confusions (rows: the swara played; columns: the answer):"));
  confusionCaption->setBuddy(tblConfusion_);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(lblNaming_);
  layout->addWidget(sharesCaption);
  layout->addWidget(tblShares_, 1);
  layout->addWidget(confusionCaption);
  layout->addWidget(tblConfusion_, 2);
  layout->addWidget(lblConfused_);
  // Puts the page into its state for no rounds. This has to come after the labels and tables
  // exist, as showNamingRounds uses them without checking for null.
  showNamingRounds({});
  return page;
}

// Refills the naming page from the given rounds. A message replaces only the line at the top; the
// tables and the confusion sentences still follow the rounds.
void HistoryWindow::showNamingRounds(const std::vector<naming::NamingRoundRecord>& rounds,
                                     const std::string& message) {
  const naming::NamingStats stats = naming::ComputeNamingStats(rounds);
  if (!message.empty()) {
    lblNaming_->setText(QString::fromStdString(message));
  } else if (rounds.empty()) {
    lblNaming_->setText(QStringLiteral("No rounds yet: Practice - Name the swaras starts one."));
  } else {
    lblNaming_->setText(rounds.size() == 1
                            ? QStringLiteral("1 round answered.")
                            : QStringLiteral("%1 rounds answered.").arg(rounds.size()));
  }

  tblShares_->setRowCount(static_cast<int>(stats.shares.size()));
  for (int row = 0; row < tblShares_->rowCount(); ++row) {
    const naming::SwaraShare& share = stats.shares[static_cast<std::size_t>(row)];
    const QString name = QString::fromStdString(share.swara.name);
    // The share is shown as a whole percentage: 0.667 becomes "67 %".
    const QString percent = QStringLiteral("%1 %").arg(std::lround(100.0 * share.Share()));
    // The table takes ownership of the new item and deletes the one it replaces, so refilling the
    // page does not pile up cells.
    tblShares_->setItem(row, 0, Cell(name, name));
    tblShares_->setItem(row, 1,
                        Cell(QString::number(share.played),
                             QStringLiteral("%1 played %2 times").arg(name).arg(share.played)));
    tblShares_->setItem(row, 2,
                        Cell(QString::number(share.right),
                             QStringLiteral("%1 right %2 times").arg(name).arg(share.right)));
    tblShares_->setItem(row, 3, Cell(percent, QStringLiteral("%1 right %2").arg(name, percent)));
  }
  tblShares_->resizeColumnsToContents();

  const naming::ConfusionTable& table = stats.confusion;
  const int n = static_cast<int>(table.swaras.size());
  // clear removes the cells and the headers but keeps the table's size, so both counts are set
  // again for the swaras of this call.
  tblConfusion_->clear();
  tblConfusion_->setRowCount(n);
  tblConfusion_->setColumnCount(n);
  QStringList names;
  for (const naming::SwaraLabel& label : table.swaras) names << QString::fromStdString(label.name);
  tblConfusion_->setVerticalHeaderLabels(names);
  tblConfusion_->setHorizontalHeaderLabels(names);
  for (int row = 0; row < n; ++row) {
    // The row's total is needed before its first cell is coloured, since the colour shows a
    // count's share of that row. A count of 3 in a row of 4 gives 0.75 and a strength of 150.
    int rowTotal = 0;
    for (int column = 0; column < n; ++column) {
      rowTotal += table.At(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
    }
    for (int column = 0; column < n; ++column) {
      const int count = table.At(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
      // The diagonal holds the right answers, where the swara played and the answer are the same;
      // the other cells name both. The sentence serves as the screen reader's text and the
      // tooltip, since the cell shows only a bare number.
      const QString spoken =
          row == column ? QStringLiteral("%1 answered right %2 times").arg(names[row]).arg(count)
                        : QStringLiteral("%1 answered as %2 %3 times")
                              .arg(names[row], names[column])
                              .arg(count);
      QTableWidgetItem* item = Cell(QString::number(count), spoken);
      item->setToolTip(spoken);
      // A row that adds up to 0 takes a share of 0 and stays white, which avoids a division by
      // zero.
      item->setBackground(
          HeatOf(rowTotal == 0 ? 0.0 : static_cast<double>(count) / rowTotal, row == column));
      // The heat colours do not follow the palette, so the text must not either: a dark theme's
      // light text would be lost on a white cell.
      item->setForeground(Qt::black);
      tblConfusion_->setItem(row, column, item);
    }
  }
  tblConfusion_->resizeColumnsToContents();

  QStringList sentences;
  for (const naming::ConfusedPair& pair : stats.mostConfused) {
    QString sentence = QString::fromStdString(naming::ConfusionSentence(pair));
    sentence[0] = sentence[0].toUpper();
    sentences << sentence + QLatin1Char('.');
  }
  lblConfused_->setText(sentences.isEmpty() ? QString() : sentences.join(QLatin1Char('\n')));
}

// The reference points into the model, whose contents the next showRounds replaces.
const std::vector<RoundRecord>& HistoryWindow::rounds() const {
  return model_->rounds();
}

void HistoryWindow::showRounds(std::vector<RoundRecord> rounds, const std::string& message) {
  // Both summaries, and the checks for emptiness below, read the rounds before they are moved into
  // the model.
  const SessionSummary last = SummaryOf(LastSession(rounds));
  const SessionSummary all = SummaryOf(rounds);
  if (!message.empty()) {
    lblSession_->setText(QString::fromStdString(message));
  } else if (rounds.empty()) {
    lblSession_->setText(QStringLiteral("No rounds yet: Practice - Ear test starts one."));
  } else {
    lblSession_->setText(QStringLiteral("Last session: ") +
                         QString::fromStdString(SummaryText(last)));
  }
  lblAll_->setText(rounds.empty()
                       ? QString()
                       : QStringLiteral("All rounds: ") + QString::fromStdString(SummaryText(all)));
  // From here on only model_->rounds() holds the data. The column widths, the export button and
  // the chart depend on it, so they are updated after this line.
  model_->setRounds(std::move(rounds));
  tblRounds_->resizeColumnsToContents();
  cmdExport_->setEnabled(!model_->rounds().empty());
  rebuildChart();
}

// Builds a complete new chart from the model's rounds and swaps it in, so no series or axis of the
// previous chart has to be found and removed.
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
  // The axes join the chart before the series do, so that the loop below can attach each series to
  // them.
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);

  for (const ChartSeries& target : chartData.targets) {
    auto* series = new QScatterSeries;
    series->setName(QString::fromStdString(target.name));
    series->setMarkerSize(6);
    series->setBorderColor(Qt::transparent);
    series->replace(PointsOf(target));
    // A series has to be in the chart before attachAxis can tie it to the chart's axes; without
    // the axes its points would not follow their ranges.
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  // With no median points the series is left out, so the legend has no entry for a line that is
  // not there.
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
  // setChart gives ownership of the previous chart back to the caller, so it is deleted here,
  // along with its series and axes. The deletion waits until the view has let go of it.
  QChart* old = chartView_->chart();
  chartView_->setChart(chart);
  delete old;
}

// Writes the rounds last given to showRounds. On failure it returns false and puts the reason into
// `error`, which may be null; on success `error` is left untouched.
bool HistoryWindow::exportCsv(const QString& path, QString* error) const {
  const std::string csv = HistoryCsv(model_->rounds());
  std::string reason;
  // The text is passed as a view of its bytes without a copy, so `csv` has to outlive the call.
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
  // An empty path ends the export without a file or a message.
  if (path.isEmpty()) return;
  QString error;
  if (!exportCsv(path, &error)) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Nadavex"),
                    QStringLiteral("The history could not be exported: ") + error, QMessageBox::Ok,
                    this);
    // exec waits for the answer, so the box can live on the stack.
    box.exec();
  }
}

}  // namespace nadavex
