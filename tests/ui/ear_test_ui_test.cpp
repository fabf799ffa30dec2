// The ear test through the whole program: the Practice menu, the panel over
// the main window's exercise, the history file and the history window.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "ear_test_mode.h"
#include "history_chart_data.h"
#include "history_window.h"
#include "practice_texts.h"
#include "raw_text_label.h"
#include "sqlite_history.h"
#include "start_offset.h"

namespace nadavex {
namespace {

class EarTestUiTest : public AppFixture {
 protected:
  EarTestUiTest() {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  ~EarTestUiTest() override {
    app.reset();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }
  void SetUp() override {
    startApp();
    ASSERT_TRUE(started);
  }

  TuneWindow& w() { return app->window(); }
  EarTestPanel& Panel() { return app->earTest().panel(); }
  std::string HistoryFile() const {
    return (folder.Path() / "data" / "nadavex" / "history.sqlite3").string();
  }
  std::vector<RoundRecord> Stored() { return ReadHistory(HistoryFile()).rounds; }
  QAction* MenuItem(const QString& text) {
    for (QAction* action : w().practiceMenu()->actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  std::string Text(QLabel* label) { return label->text().toStdString(); }

 private:
  QByteArray previousDataHome_;
};

TEST_F(EarTestUiTest, PracticeMenuStartsARoundOffTheTargetWithNoNumberShown) {
  Button(w(), "cmdShow")->click();  // an old result on show
  ASSERT_FALSE(RawLabel(w(), "lblShow")->rawText().empty());
  QAction* earTest = MenuItem(QStringLiteral("&Ear test"));
  ASSERT_NE(earTest, nullptr);
  ASSERT_NE(MenuItem(QStringLiteral("&History\u2026")), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "nothing written before use";

  earTest->trigger();

  EXPECT_TRUE(Panel().isVisible());
  EXPECT_TRUE(w().screen()->availableGeometry().contains(Panel().frameGeometry()))
      << "on the main window's screen";
  EXPECT_EQ(Text(Panel().lblRound), "Round 1 of 10");
  EXPECT_EQ(Text(Panel().lblSteps), "0");
  EXPECT_FALSE(Panel().cmdNewRound->isEnabled());
  EXPECT_TRUE(Panel().cmdGiveUp->isEnabled());
  EXPECT_EQ(RawLabel(w(), "lblShow")->rawText(), "");
  const TuningState& s = app->model().State();
  const double cents = std::fabs(CentsBetween(s.TunedFreq, s.TargetFreq));
  EXPECT_GE(cents, 20.0);
  EXPECT_LE(cents, 150.0);
  // The tuning labels keep what the exercise shows them.
  EXPECT_EQ(RawLabel(w(), "lblSruthi")->rawText(), " 164.8 hz");
  EXPECT_EQ(RawLabel(w(), "lblcFreq")->rawText(), "247.2");
  EXPECT_TRUE(RawLabel(w(), "lblNoteFr")->isHidden());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EarTestUiTest, TheWindowsButtonsPlayTheRoundAndResultScoresAndKeepsIt) {
  app->earTest().open();
  Button(w(), "cmdUS")->click();
  Button(w(), "cmdDS")->click();
  Button(w(), "cmdCorrect")->click();
  EXPECT_EQ(Text(Panel().lblSteps), "2");
  EXPECT_EQ(Text(Panel().lblPeeks), "1");
  const float tuned = app->model().State().TunedFreq;

  Button(w(), "cmdShow")->click();

  EXPECT_NE(RawLabel(w(), "lblShow")->rawText().find("FrequenciesSa   164.8"), std::string::npos);
  EXPECT_EQ(Text(Panel().lblScore).rfind("Error ", 0), 0u) << Text(Panel().lblScore);
  EXPECT_NE(Text(Panel().lblSummary).find("in 1 round"), std::string::npos);
  EXPECT_TRUE(Panel().cmdNewRound->isEnabled());
  EXPECT_FALSE(Panel().cmdGiveUp->isEnabled());
  const std::vector<RoundRecord> rounds = Stored();
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].tunedHz, tuned);
  EXPECT_EQ(rounds[0].steps, 2);
  EXPECT_EQ(rounds[0].peeks, 1);
  EXPECT_EQ(rounds[0].target, "pa");

  Panel().cmdNewRound->click();
  EXPECT_EQ(Text(Panel().lblRound), "Round 2 of 10");
  Panel().cmdGiveUp->click();
  EXPECT_EQ(Text(Panel().lblScore).rfind("Given up", 0), 0u);
  EXPECT_NE(RawLabel(w(), "lblShow")->rawText().find("FrequenciesSa"), std::string::npos);
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EarTestUiTest, RandomTargetAndRoundsPerSessionComeFromThePanel) {
  app->earTest().open();
  Panel().cmdGiveUp->click();
  Panel().chkRandomTarget->click();
  EXPECT_TRUE(app->earTest().session().RandomTarget());
  // From 10 to 5 by the keyboard.
  QTest::keyClick(Panel().cboRounds, Qt::Key_Up);
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 5);

  for (int round = 2; round <= 5; ++round) {
    Panel().cmdNewRound->click();
    EXPECT_EQ(Text(Panel().lblRound), "Round " + std::to_string(round) + " of 5");
    // The option on show is the round's target.
    const TuningState& s = app->model().State();
    const std::map<int, QRadioButton*> options = {{54, Option(w(), "optGa")},
                                                  {43, Option(w(), "optMa")},
                                                  {32, Option(w(), "optPa")},
                                                  {21, Option(w(), "optUsa")}};
    EXPECT_TRUE(options.at(s.RatioNum * 10 + s.RatioDen)->isChecked());
    Button(w(), "cmdShow")->click();
  }
  EXPECT_NE(Text(Panel().lblScore).find("The session is over"), std::string::npos);
  EXPECT_EQ(Text(Panel().lblSummary).rfind("Session: ", 0), 0u);
}

TEST_F(EarTestUiTest, OutsideARoundTheExerciseKeepsNothingAndClosingThePanelDropsTheRound) {
  app->earTest().open();
  Button(w(), "cmdUL")->click();
  Panel().close();
  EXPECT_EQ(app->earTest().session().Phase(), RoundPhase::NoRound);
  Button(w(), "cmdShow")->click();
  Option(w(), "optMa")->click();
  Button(w(), "cmdShow")->click();
  EXPECT_TRUE(Stored().empty());
  // The result text is the exercise's own.
  EXPECT_EQ(RawLabel(w(), "lblShow")->rawText(),
            "FrequenciesSa   164.8\n\rTuned note  164.8\n\rCorrect freq  219.7333\n\r"
            "Error  498.045 cents or 25.00%\n\r");
}

TEST_F(EarTestUiTest, EndingTheProgramMidRoundKeepsNothingOfIt) {
  app->earTest().open();
  Button(w(), "cmdShow")->click();
  Panel().cmdNewRound->click();
  Button(w(), "cmdDL")->click();
  app->earTest().end();
  EXPECT_FALSE(Panel().isVisible());
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(EarTestUiTest, AHistoryThatCannotBeKeptIsToldOnceAndThePracticeGoesOn) {
  // The data folder is a file, so the history's folder cannot be made.
  writeFile("data", "not a folder");
  app->earTest().open();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("cannot keep its history"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].title, "Nadavex");
  for (int round = 0; round < 3; ++round) {
    Button(w(), "cmdShow")->click();
    Panel().cmdNewRound->click();
  }
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Text(Panel().lblRound), "Round 4 of 10");
  EXPECT_NE(Text(Panel().lblHistory).find("not being kept"), std::string::npos);
}

std::vector<RoundRecord> SampleRounds(int count) {
  std::vector<RoundRecord> rounds;
  const char* targets[] = {"ga", "ma", "pa", "Sa"};
  for (int i = 0; i < count; ++i) {
    RoundRecord r;
    r.finishedAtMs = 1'760'000'000'000 + i * 60'000;
    r.sessionId = 1'760'000'000'000 + (i / 10) * 600'000;
    r.roundInSession = i % 10 + 1;
    r.target = targets[i % 4];
    r.instrument = 1;
    r.saHz = 164.8f;
    r.targetHz = 247.2f;
    r.startHz = 260.1f;
    r.tunedHz = 248.0f;
    r.cents = (i % 2 == 0 ? 1 : -1) * (60.0 / (1 + i * 0.1));
    r.hit = std::fabs(r.cents) < 15;
    r.gaveUp = i % 7 == 6;
    r.steps = 5 + i % 9;
    r.durationMs = 20'000 + i * 100;
    rounds.push_back(r);
  }
  return rounds;
}

TEST_F(EarTestUiTest, HistoryWindowShowsSummaryChartAndTableAndExportsCsv) {
  HistoryWindow& history = HistoryWindowOf(*app);
  const std::vector<RoundRecord> rounds = SampleRounds(45);
  history.showRounds(rounds);
  history.show();

  EXPECT_EQ(history.tblRounds->model()->rowCount(), 45);
  // Newest first.
  EXPECT_EQ(history.tblRounds->model()->index(0, 1).data().toInt(), 5);
  EXPECT_EQ(history.lblSession->text().toStdString(),
            "Last session: " + SummaryText(SummaryOf(LastSession(rounds))));
  EXPECT_EQ(history.lblAll->text().toStdString(), "All rounds: " + SummaryText(SummaryOf(rounds)));

  QChart* chart = history.chartView->chart();
  const auto series = chart->series();
  ASSERT_EQ(series.size(), 5);  // ga, ma, pa, Sa and the median
  const HistoryChartData data = ChartDataOf(rounds, kChartPointsPerSeries);
  for (int i = 0; i < 4; ++i) {
    auto* scatter = qobject_cast<QScatterSeries*>(series[i]);
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(scatter->name().toStdString(), data.targets[static_cast<std::size_t>(i)].name);
    EXPECT_EQ(scatter->count(),
              static_cast<int>(data.targets[static_cast<std::size_t>(i)].points.size()));
  }
  auto* median = qobject_cast<QLineSeries*>(series[4]);
  ASSERT_NE(median, nullptr);
  EXPECT_EQ(median->count(), 45 - 6);  // the rounds given up have no score
  // Both axes tick on whole multiples of their steps, from 0.
  const std::pair<Qt::Orientation, ChartAxis> axes[] = {{Qt::Horizontal, data.roundAxis},
                                                        {Qt::Vertical, data.centsAxis}};
  for (const auto& [orientation, expected] : axes) {
    auto* axis = qobject_cast<QValueAxis*>(chart->axes(orientation).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(axis->tickAnchor(), 0);
    EXPECT_EQ(axis->tickInterval(), expected.tickStep);
    EXPECT_EQ(axis->min(), 0);
    EXPECT_EQ(axis->max(), expected.max);
  }

  const std::string csvPath = folder.File("export.csv");
  QString error;
  ASSERT_TRUE(history.exportCsv(QString::fromStdString(csvPath), &error)) << error.toStdString();
  std::ifstream csv(csvPath, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(csv), {}), HistoryCsv(rounds));
  EXPECT_FALSE(
      history.exportCsv(QString::fromStdString(folder.File("no/such/folder.csv")), &error));
}

TEST_F(EarTestUiTest, HistoryMenuReadsTheFileAndFollowsNewRounds) {
  QAction* historyItem = MenuItem(QStringLiteral("&History\u2026"));
  historyItem->trigger();
  HistoryWindow& history = HistoryWindowOf(*app);
  EXPECT_TRUE(history.isVisible());
  EXPECT_EQ(history.tblRounds->model()->rowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "reading writes nothing";

  app->earTest().open();
  Button(w(), "cmdShow")->click();
  EXPECT_EQ(history.tblRounds->model()->rowCount(), 1);
  EXPECT_EQ(history.chartView->chart()->series().size(), 2);
}

// A history of many rounds with the page holding one of them overwritten.
void WriteHistoryWithADamagedPage(const std::string& path, int count) {
  {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path));
    std::vector<RoundRecord> rounds = SampleRounds(count);
    rounds[static_cast<std::size_t>(count / 2)].target = "marker-of-the-damaged-page";
    for (const RoundRecord& r : rounds) ASSERT_TRUE(store.Append(r));
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t at = bytes.find("marker-of-the-damaged-page");
  ASSERT_NE(at, std::string::npos);
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(at / 4096 * 4096));
  const std::string junk(4096, '\x5a');
  file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(EarTestUiTest, ADamagedHistoryShowsWhatCanBeReadAndTheNextRoundKeepsIt) {
  WriteHistoryWithADamagedPage(HistoryFile(), 1000);
  MenuItem(QStringLiteral("&History\u2026"))->trigger();
  HistoryWindow& history = HistoryWindowOf(*app);
  const int readable =
      history.findChild<QTableView*>(QStringLiteral("tblRounds"))->model()->rowCount();
  EXPECT_GT(readable, 900);
  EXPECT_LT(readable, 1000);
  const std::string said =
      history.findChild<QLabel*>(QStringLiteral("lblSession"))->text().toStdString();
  EXPECT_NE(said.find("is damaged: " + std::to_string(readable) + " rounds could be read"),
            std::string::npos)
      << said;

  app->earTest().open();
  Button(w(), "cmdShow")->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(std::to_string(readable) + " rounds could be read and were kept"),
            std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(Stored().size(), static_cast<std::size_t>(readable) + 1);
}

}  // namespace
}  // namespace nadavex
