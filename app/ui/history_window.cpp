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
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "history_chart_data.h"
#include "history_table_model.h"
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
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroller, 1);
  layout->addLayout(buttons);
  resize(760, 620);
  CloseOnEscape(*this);

  connect(cmdExport, &QPushButton::clicked, this, &HistoryWindow::chooseExportFile);
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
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
