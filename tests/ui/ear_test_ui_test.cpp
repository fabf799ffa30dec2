// The ear test through the whole program: the Practice menu, the panel over
// the main window's exercise, the history file and the history window.
#include <sqlite3.h>
#include <QAccessible>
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
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "practice/ear_test/history_chart_data.h"
#include "practice/ear_test/practice_texts.h"
#include "practice/ear_test/start_offset.h"
#include "practice/history/history_schema.h"
#include "practice/history/sqlite_history.h"
#include "ui/ear_test_mode.h"
#include "ui/history_window.h"
#include "ui/raw_text_label.h"

namespace nadavex {
namespace {

// Points the program's data folder into the test's temporary folder, so that rounds are written to
// a real history file without touching the user's own. Tests act through the main window and the
// panel and then read the file back.
class EarTestUiTest : public AppFixture {
 protected:
  // Done in the constructor because `SetUp` starts the program, which must already find the
  // changed variable.
  EarTestUiTest() {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  ~EarTestUiTest() override {
    // The program has to end while the variable still names the temporary folder; put back first,
    // anything written on the way out would go to the user's folder.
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
  // Reads the file anew at each call, so it shows what was really stored and not what the session
  // holds in memory.
  std::vector<RoundRecord> Stored() { return ReadHistory(HistoryFile()).rounds; }
  std::string Text(QLabel* label) { return label->text().toStdString(); }

 private:
  QByteArray previousDataHome_;
};

TEST_F(EarTestUiTest, PracticeMenuStartsARoundOffTheTargetWithNoNumberShown) {
  // Gives the round an old text to clear; left on show, it would put numbers before a player who
  // is meant to go by ear.
  Button(w(), "cmdShow")->click();  // an old result on show
  ASSERT_FALSE(RawLabel(w(), "lblShow")->rawText().empty());
  QAction* earTest = Action(w(), "mnuEarTest");
  QAction* history = Action(w(), "mnuHistory");
  EXPECT_EQ(earTest->text(), QStringLiteral("&Ear test"));
  EXPECT_EQ(history->text(), QStringLiteral("&History\u2026"));
  EXPECT_TRUE(w().practiceMenu()->actions().contains(earTest));
  EXPECT_TRUE(w().practiceMenu()->actions().contains(history));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "nothing written before use";

  earTest->trigger();

  EXPECT_TRUE(Panel().isVisible());
  EXPECT_TRUE(w().screen()->availableGeometry().contains(Panel().frameGeometry()))
      << "on the main window's screen";
  EXPECT_EQ(Text(Label(Panel(), "lblRound")), "Round 1 of 10");
  EXPECT_EQ(Text(Label(Panel(), "lblSteps")), "0");
  EXPECT_FALSE(Button(Panel(), "cmdNewRound")->isEnabled());
  EXPECT_TRUE(Button(Panel(), "cmdGiveUp")->isEnabled());
  EXPECT_EQ(RawLabel(w(), "lblShow")->rawText(), "");
  const TuningState& s = app->model().State();
  // The start may lie on either side of the target, hence the absolute value. It is far enough off
  // to be heard, at least 20 cents, and at most 150.
  const double cents = std::fabs(CentsBetween(s.TunedFreq, s.TargetFreq));
  EXPECT_GE(cents, 20.0);
  EXPECT_LE(cents, 150.0);
  // The tuning labels keep what the exercise shows them.
  EXPECT_EQ(RawLabel(w(), "lblSruthi")->rawText(), " 164.8 hz");
  EXPECT_EQ(RawLabel(w(), "lblcFreq")->rawText(), "247.2");
  // `isHidden` tells that the label itself was hidden, whatever the state of its parents. Sa and
  // the target may be read, the tuned note may not.
  EXPECT_TRUE(RawLabel(w(), "lblNoteFr")->isHidden());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EarTestUiTest, TheWindowsButtonsPlayTheRoundAndResultScoresAndKeepsIt) {
  app->earTest().open();
  Button(w(), "cmdUS")->click();
  Button(w(), "cmdDS")->click();
  // Playing the correct note counts as a peek and not as a step, so two steps and one peek are
  // expected below.
  Button(w(), "cmdCorrect")->click();
  EXPECT_EQ(Text(Label(Panel(), "lblSteps")), "2");
  EXPECT_EQ(Text(Label(Panel(), "lblPeeks")), "1");
  // Taken before the result is asked for, since the record must hold the note as the player left
  // it.
  const float tuned = app->model().State().TunedFreq;

  Button(w(), "cmdShow")->click();

  EXPECT_NE(RawLabel(w(), "lblShow")->rawText().find("FrequenciesSa   164.8"), std::string::npos);
  EXPECT_EQ(Text(Label(Panel(), "lblScore")).rfind("Error ", 0), 0u)
      << Text(Label(Panel(), "lblScore"));
  EXPECT_NE(Text(Label(Panel(), "lblSummary")).find("in 1 round"), std::string::npos);
  EXPECT_TRUE(Button(Panel(), "cmdNewRound")->isEnabled());
  EXPECT_FALSE(Button(Panel(), "cmdGiveUp")->isEnabled());
  const std::vector<RoundRecord> rounds = Stored();
  ASSERT_EQ(rounds.size(), 1u);
  // An exact comparison: the file has to give back the very value the model held, with no rounding
  // on the way.
  EXPECT_EQ(rounds[0].tunedHz, tuned);
  EXPECT_EQ(rounds[0].steps, 2);
  EXPECT_EQ(rounds[0].peeks, 1);
  EXPECT_EQ(rounds[0].target, "pa");

  Button(Panel(), "cmdNewRound")->click();
  EXPECT_EQ(Text(Label(Panel(), "lblRound")), "Round 2 of 10");
  // A round given up without a single step is still a finished round: it shows its result and is
  // stored as the second record.
  Button(Panel(), "cmdGiveUp")->click();
  EXPECT_EQ(Text(Label(Panel(), "lblScore")).rfind("Given up", 0), 0u);
  EXPECT_NE(RawLabel(w(), "lblShow")->rawText().find("FrequenciesSa"), std::string::npos);
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EarTestUiTest, RandomTargetAndRoundsPerSessionComeFromThePanel) {
  app->earTest().open();
  // Ends round 1, because `cmdNewRound` is disabled while a round runs and the loop below starts
  // with round 2. The round given up counts towards the five.
  Button(Panel(), "cmdGiveUp")->click();
  CheckBox(Panel(), "chkRandomTarget")->click();
  EXPECT_TRUE(app->earTest().session().RandomTarget());
  // From 10 to 5 by the keyboard.
  QTest::keyClick(ComboBox(Panel(), "cboRounds"), Qt::Key_Up);
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 5);

  for (int round = 2; round <= 5; ++round) {
    Button(Panel(), "cmdNewRound")->click();
    EXPECT_EQ(Text(Label(Panel(), "lblRound")), "Round " + std::to_string(round) + " of 5");
    // The option on show is the round's target.
    const TuningState& s = app->model().State();
    // The target is random, so the expected option is looked up by its ratio, packed as numerator
    // * 10 + denominator: 5/4 gives 54, 4/3 gives 43. `at` throws for any other ratio, which fails
    // the test.
    const std::map<int, QRadioButton*> options = {{54, Option(w(), "optGa")},
                                                  {43, Option(w(), "optMa")},
                                                  {32, Option(w(), "optPa")},
                                                  {21, Option(w(), "optUsa")}};
    EXPECT_TRUE(options.at(s.RatioNum * 10 + s.RatioDen)->isChecked());
    Button(w(), "cmdShow")->click();
  }
  // The loop's last result ended round 5 of 5, so the score also announces the end of the session
  // and the summary speaks of the session as a whole.
  EXPECT_NE(Text(Label(Panel(), "lblScore")).find("The session is over"), std::string::npos);
  EXPECT_EQ(Text(Label(Panel(), "lblSummary")).rfind("Session: ", 0), 0u);
}

TEST_F(EarTestUiTest, OutsideARoundTheExerciseKeepsNothingAndClosingThePanelDropsTheRound) {
  app->earTest().open();
  Button(w(), "cmdUL")->click();
  // Closing in the middle of a round, after a step, drops it without a record; the two results
  // asked for afterwards belong to the plain exercise and are not stored either.
  Panel().close();
  EXPECT_EQ(app->earTest().session().Phase(), RoundPhase::kNoRound);
  Button(w(), "cmdShow")->click();
  Option(w(), "optMa")->click();
  Button(w(), "cmdShow")->click();
  EXPECT_TRUE(Stored().empty());
  // The result text is the exercise's own.
  EXPECT_EQ(RawLabel(w(), "lblShow")->rawText(),
            "FrequenciesSa   164.8\n\rTuned note  164.8\n\rCorrect freq  219.7333\n\r"
            "Error  498.045 cents or 25.00%\n\r");
}

// Of the two rounds begun, the first has its result and is in the file; the second has only a step
// when the program ends, so one record is expected.
TEST_F(EarTestUiTest, EndingTheProgramMidRoundKeepsNothingOfIt) {
  app->earTest().open();
  Button(w(), "cmdShow")->click();
  Button(Panel(), "cmdNewRound")->click();
  Button(w(), "cmdDL")->click();
  app->earTest().end();
  EXPECT_FALSE(Panel().isVisible());
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(EarTestUiTest, AHistoryThatCannotBeKeptIsToldOnceAndThePracticeGoesOn) {
  // The data folder is a file, so the history's folder cannot be made.
  writeFile("data", "not a folder");
  app->earTest().open();
  // The message comes as soon as the panel opens, before there is a result to lose.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("cannot keep its history"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].title, "Nadavex");
  // Each pass ends a round, which would have to be stored, and starts the next. Three passes lead
  // to round 4, and the box count must still be 1; from then on only the panel's label tells of
  // the missing history.
  for (int round = 0; round < 3; ++round) {
    Button(w(), "cmdShow")->click();
    Button(Panel(), "cmdNewRound")->click();
  }
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Text(Label(Panel(), "lblRound")), "Round 4 of 10");
  EXPECT_NE(Text(Label(Panel(), "lblHistory")).find("not being kept"), std::string::npos);
}

// Makes rounds whose values follow from their index, so tests can work out what a window should
// show for them.
std::vector<RoundRecord> SampleRounds(int count) {
  std::vector<RoundRecord> rounds;
  const char* targets[] = {"ga", "ma", "pa", "Sa"};
  for (int i = 0; i < count; ++i) {
    RoundRecord r;
    r.finishedAtMs = 1'760'000'000'000 + i * 60'000;
    // Integer division puts ten rounds, one minute apart, into each session, whose id is the
    // finishing time of its first round. Index 23 belongs to the session that starts 1'200'000 ms
    // in and is its round 4.
    r.sessionId = 1'760'000'000'000 + (i / 10) * 600'000;
    r.roundInSession = i % 10 + 1;
    r.target = targets[i % 4];
    r.instrument = 1;
    r.saHz = 164.8f;
    r.targetHz = 247.2f;
    r.startHz = 260.1f;
    r.tunedHz = 248.0f;
    // Errors alternate in sign and shrink: 60 cents at index 0, -60 / 1.1 = -54.5 at 1, 30 at 10.
    // They fall below 15, and so become hits, from index 31 on.
    r.cents = (i % 2 == 0 ? 1 : -1) * (60.0 / (1 + i * 0.1));
    r.hit = std::fabs(r.cents) < 15;
    // Every seventh round is given up, at indexes 6, 13, 20 and so on, which makes six among the
    // first 45.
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
  // The rounds are handed over directly, without a history file, so the window is tested apart
  // from the storage.
  history.showRounds(rounds);
  history.show();

  const QAbstractItemModel* table = ControlNamed<QTableView>(history, "tblRounds")->model();
  EXPECT_EQ(table->rowCount(), 45);
  // Newest first.
  EXPECT_EQ(table->index(0, 1).data().toInt(), 5);
  // The last session holds indexes 40 to 44, so this line and the one for all rounds are worked
  // out from different sets.
  EXPECT_EQ(Label(history, "lblSession")->text().toStdString(),
            "Last session: " + SummaryText(SummaryOf(LastSession(rounds))));
  EXPECT_EQ(Label(history, "lblAll")->text().toStdString(),
            "All rounds: " + SummaryText(SummaryOf(rounds)));

  QChart* chart = ControlNamed<QChartView>(history, "chartErrors")->chart();
  const auto series = chart->series();
  ASSERT_EQ(series.size(), 5);  // ga, ma, pa, Sa and the median
  // Worked out from the same rounds and the same limit on points as the window's chart, so each
  // series can be compared with it by position.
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
  // The export makes no folders: a path whose folder is missing has to be reported as a failure.
  EXPECT_FALSE(
      history.exportCsv(QString::fromStdString(folder.File("no/such/folder.csv")), &error));
}

TEST_F(EarTestUiTest, HistoryMenuReadsTheFileAndFollowsNewRounds) {
  QAction* historyItem = Action(w(), "mnuHistory");
  historyItem->trigger();
  HistoryWindow& history = HistoryWindowOf(*app);
  EXPECT_TRUE(history.isVisible());
  EXPECT_EQ(ControlNamed<QTableView>(history, "tblRounds")->model()->rowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "reading writes nothing";

  app->earTest().open();
  Button(w(), "cmdShow")->click();
  // The window was opened before the round and is not opened again, so the new row shows that it
  // follows the history by itself.
  EXPECT_EQ(ControlNamed<QTableView>(history, "tblRounds")->model()->rowCount(), 1);
  // One series for the only target so far, and the median.
  EXPECT_EQ(ControlNamed<QChartView>(history, "chartErrors")->chart()->series().size(), 2);
}

// A history of many rounds with the page holding one of them overwritten.
void WriteHistoryWithADamagedPage(const std::string& path, int count) {
  {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path));
    std::vector<RoundRecord> rounds = SampleRounds(count);
    // A text that no other round has marks the middle one, so that its place in the file can be
    // found by a plain search.
    rounds[static_cast<std::size_t>(count / 2)].target = "marker-of-the-damaged-page";
    // The store is closed at the end of this block, before the file is read and changed as raw
    // bytes.
    for (const RoundRecord& r : rounds) ASSERT_TRUE(store.Append(r));
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t at = bytes.find("marker-of-the-damaged-page");
  ASSERT_NE(at, std::string::npos);
  // Opened for reading as well as writing, because opening for output alone would empty the file.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  // Rounds down to the start of the page, at SQLite's usual page size of 4096: offset 10000 would
  // give 2 * 4096 = 8192. The whole page is overwritten, its header included, so SQLite cannot
  // take it for a valid one.
  file.seekp(static_cast<std::streamoff>(at / 4096 * 4096));
  const std::string junk(4096, '\x5a');
  file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(EarTestUiTest, ADamagedHistoryShowsWhatCanBeReadAndTheNextRoundKeepsIt) {
  WriteHistoryWithADamagedPage(HistoryFile(), 1000);
  Action(w(), "mnuHistory")->trigger();
  HistoryWindow& history = HistoryWindowOf(*app);
  const int readable =
      history.findChild<QTableView*>(QStringLiteral("tblRounds"))->model()->rowCount();
  // The exact number depends on how many rows the page held, so only bounds are checked: something
  // is lost, but fewer than 100 of 1000. The messages below must name the number actually read.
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
  // The rounds that could be read and the one just finished, now all readable from the history
  // file again.
  EXPECT_EQ(Stored().size(), static_cast<std::size_t>(readable) + 1);
}

// The entry named `text` of a chooser, chosen as a screen reader's Toggle on
// it does.
void ToggleItem(QComboBox* box, const QString& text) {
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box)->child(0);
  // A fatal check in a helper leaves only the helper, not the test that called it, which is why
  // callers look at the chosen key again before they go on.
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* item = list->child(i);
    // The name has to match in full, with the number or the swara's long name that the chooser
    // shows beside it.
    if (item->text(QAccessible::Name) != text) continue;
    ASSERT_NE(item->actionInterface(), nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    return;
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

// The names of the labels tied to a widget, as a screen reader gets them; a label that merely
// stands beside the widget does not appear.
QStringList LabelsOf(QWidget* widget) {
  QStringList labels;
  for (const auto& [other, relation] :
       QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label)) {
    labels << other->text(QAccessible::Name);
  }
  return labels;
}

// The key kept with the entry, which can differ from the text on show: "Kalyani (Mechakalyani),
// 65" has the key "Mechakalyani".
std::string Key(QComboBox* box) {
  return box->currentData().toString().toStdString();
}

TEST_F(EarTestUiTest, ARoundOnARagasSwaraIsScoredAgainstItsJustRatioAndTheWindowKeepsItsOptions) {
  app->earTest().open();
  EXPECT_EQ(LabelsOf(ComboBox(Panel(), "cboRaga")), QStringList{QStringLiteral("Raga")});
  EXPECT_EQ(LabelsOf(ComboBox(Panel(), "cboTarget")), QStringList{QStringLiteral("Target")});
  EXPECT_EQ(Key(ComboBox(Panel(), "cboRaga")), "Dheerasankarabharanam");
  EXPECT_EQ(Key(ComboBox(Panel(), "cboTarget")), kMainWindowTargetKey);
  EXPECT_EQ(Text(Label(Panel(), "lblTarget")), "pa: P, panchamam, 3/2");
  // Ends the round on pa so that a new one can start on the swara chosen next; it is also the
  // first of the two records expected below.
  Button(Panel(), "cmdGiveUp")->click();

  ToggleItem(ComboBox(Panel(), "cboRaga"), QStringLiteral("Mayamalavagowla, 15"));
  ASSERT_EQ(Key(ComboBox(Panel(), "cboRaga")), "Mayamalavagowla");
  // From the main window's note past any swara to R1, by the keyboard.
  QTest::keyClick(ComboBox(Panel(), "cboTarget"), Qt::Key_Down);
  QTest::keyClick(ComboBox(Panel(), "cboTarget"), Qt::Key_Down);
  ASSERT_EQ(Key(ComboBox(Panel(), "cboTarget")), "R1");
  EXPECT_FALSE(CheckBox(Panel(), "chkRandomTarget")->isEnabled())
      << "it chooses among the window's notes";
  Button(Panel(), "cmdNewRound")->click();

  // A reference to the model's state, not a copy, so the later reads through `s` see the step and
  // the return to the window's own note.
  const TuningState& s = app->model().State();
  EXPECT_EQ(s.RatioNum, 16);
  EXPECT_EQ(s.RatioDen, 15);
  // 164.8 * 16 / 15 = 175.7867, which the window's label rounds to 175.8 and the result text gives
  // in full.
  EXPECT_EQ(s.TargetFreq, TargetOf(164.8f, 16, 15));
  EXPECT_EQ(RawLabel(w(), "lblCNoteName")->rawText(), "R1");
  EXPECT_EQ(RawLabel(w(), "lblcFreq")->rawText(), "175.8");
  EXPECT_TRUE(Option(w(), "optPa")->isChecked()) << "the window's options stay";
  EXPECT_EQ(Text(Label(Panel(), "lblTarget")), "R1, shuddha rishabham, 16/15, in Mayamalavagowla");
  Button(w(), "cmdDM")->click();
  // Copied by value, so the score can be checked against the note as it stood when the result was
  // asked for.
  const float tuned = s.TunedFreq;
  Button(w(), "cmdShow")->click();

  std::vector<RoundRecord> rounds = Stored();
  ASSERT_EQ(rounds.size(), 2u);
  const RoundRecord& r = rounds.back();
  EXPECT_EQ(r.targetSwara, "R1");
  EXPECT_EQ(r.targetNum, 16);
  EXPECT_EQ(r.targetDen, 15);
  EXPECT_EQ(r.raga, "Mayamalavagowla");
  // Works the error out again in double precision from the just ratio; the tolerance leaves room
  // for the model's float values.
  EXPECT_NEAR(r.cents, 1200 * std::log2(tuned / (164.8 * 16 / 15)), 1e-3);
  EXPECT_NE(RawLabel(w(), "lblShow")->rawText().find("Correct freq  175.7867"), std::string::npos)
      << RawLabel(w(), "lblShow")->rawText();

  // The history's table and export name the swara, its ratio and raga.
  app->earTest().showHistory();
  QAbstractItemModel* table = ControlNamed<QTableView>(HistoryWindowOf(*app), "tblRounds")->model();
  // Keyed by the column's heading, so the checks do not depend on the order of the columns. Row 0
  // is the newest round.
  std::map<QString, QString> newest;
  for (int c = 0; c < table->columnCount(); ++c) {
    newest[table->headerData(c, Qt::Horizontal).toString()] = table->index(0, c).data().toString();
  }
  EXPECT_EQ(newest[QStringLiteral("Swara")], QStringLiteral("R1"));
  EXPECT_EQ(newest[QStringLiteral("Ratio")], QStringLiteral("16/15"));
  EXPECT_EQ(newest[QStringLiteral("Raga")], QStringLiteral("Mayamalavagowla"));
  EXPECT_NE(HistoryCsv(rounds).find(",R1,R1,16,15,Mayamalavagowla,veena,"), std::string::npos);

  // Leaving the ear test gives the window its own note back.
  Panel().close();
  // The window's options stayed on pa during the round on R1, so the model has to come back to 3/2
  // and 247.2 to agree with them again.
  EXPECT_EQ(s.RatioNum, 3);
  EXPECT_EQ(RawLabel(w(), "lblCNoteName")->rawText(), "pa");
  EXPECT_EQ(RawLabel(w(), "lblcFreq")->rawText(), "247.2");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EarTestUiTest, RoundsRagaAndTargetAreRememberedForTheNextRun) {
  app->earTest().open();
  QTest::keyClick(ComboBox(Panel(), "cboRounds"), Qt::Key_Down);  // 10 to 20
  // Ticked before a swara is chosen, because the box is disabled while one is the target.
  CheckBox(Panel(), "chkRandomTarget")->click();
  ToggleItem(ComboBox(Panel(), "cboRaga"), QStringLiteral("Kalyani (Mechakalyani), 65"));
  ToggleItem(ComboBox(Panel(), "cboTarget"), QStringLiteral("M2 prati madhyamam"));
  ASSERT_EQ(Key(ComboBox(Panel(), "cboTarget")), "M2");
  const std::filesystem::path file = folder.Path() / "config" / "nadavex" / "nadavex.conf";
  // The program is still running here, so the choices are written as they are made and not when it
  // ends.
  ASSERT_TRUE(std::filesystem::exists(file)) << "the program's settings file";
  {
    QSettings kept(QString::fromStdString(file.string()), QSettings::IniFormat);
    EXPECT_EQ(kept.value(QStringLiteral("earTest/roundsPerSession")).toInt(), 20);
    // The raga is kept by its key, not by the longer name that the chooser shows.
    EXPECT_EQ(kept.value(QStringLiteral("earTest/raga")).toString(),
              QStringLiteral("Mechakalyani"));
    EXPECT_EQ(kept.value(QStringLiteral("earTest/target")).toString(), QStringLiteral("M2"));
  }

  // The first program has to be gone before the second starts, so that what it knows can come only
  // from the file.
  app.reset();
  startApp();
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 10) << "nothing read before use";
  app->earTest().open();
  EXPECT_EQ(ComboBox(Panel(), "cboRounds")->currentText(), QStringLiteral("20"));
  EXPECT_EQ(Text(Label(Panel(), "lblRound")), "Round 1 of 20");
  EXPECT_EQ(Key(ComboBox(Panel(), "cboRaga")), "Mechakalyani");
  EXPECT_EQ(Key(ComboBox(Panel(), "cboTarget")), "M2");
  // The tick survives although the target is a swara, where the box has no say.
  EXPECT_TRUE(CheckBox(Panel(), "chkRandomTarget")->isChecked());
  EXPECT_TRUE(app->earTest().session().RandomTarget());
  EXPECT_EQ(app->model().State().RatioNum, 45) << "the first round is on the remembered swara";

  // A raga without the swara falls back to the main window's note.
  ToggleItem(ComboBox(Panel(), "cboRaga"), QStringLiteral("Mayamalavagowla, 15"));
  EXPECT_EQ(Key(ComboBox(Panel(), "cboTarget")), kMainWindowTargetKey);
  EXPECT_TRUE(CheckBox(Panel(), "chkRandomTarget")->isEnabled());
  // The fallback is written to the file too; otherwise the next run would look for M2 in a raga
  // that lacks it.
  EXPECT_EQ(QSettings(QString::fromStdString(file.string()), QSettings::IniFormat)
                .value(QStringLiteral("earTest/target"))
                .toString(),
            QString::fromLatin1(kMainWindowTargetKey));
}

TEST_F(EarTestUiTest, ASettingsFileWithUnknownChoicesGivesTheDefaults) {
  const std::filesystem::path file = folder.Path() / "config" / "nadavex" / "nadavex.conf";
  std::filesystem::create_directories(file.parent_path());
  // Written after the program has started, which is early enough because the settings are read
  // when the ear test opens. Each value is well formed but not among the choices: 7 rounds, a raga
  // and a swara that do not exist.
  std::ofstream(file) << "[earTest]\nroundsPerSession=7\nraga=Nosuchraga\ntarget=X9\n";
  app->earTest().open();
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 10);
  EXPECT_EQ(Key(ComboBox(Panel(), "cboRaga")), "Dheerasankarabharanam");
  EXPECT_EQ(Key(ComboBox(Panel(), "cboTarget")), kMainWindowTargetKey);
  EXPECT_EQ(app->model().State().RatioNum, 3);
}

// A history the program before the raga targets kept shows its rounds in
// the History window at once, each with its note's swara and ratio.
TEST_F(EarTestUiTest, AVersionTwoHistoryShowsItsRoundsWithTheirSwaras) {
  // SQLite creates a missing file but not its folder.
  std::filesystem::create_directories(std::filesystem::path(HistoryFile()).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(HistoryFile().c_str(), &db), SQLITE_OK);
  // Builds the file by hand as version 2 left it: the first two migrations, the version number
  // that tells the program where to go on, and a round that names only its note. Swara, ratio and
  // raga have no columns in this insert.
  for (const std::string& sql :
       {std::string(HistoryMigrations()[0].sql), std::string(HistoryMigrations()[1].sql),
        std::string("PRAGMA user_version=2"),
        std::string("INSERT INTO rounds (finished_at_ms, session_id, target, sa_hz, target_hz,"
                    " start_hz, tuned_hz, cents, hit, gave_up, steps, duration_ms) VALUES"
                    " (1000, 1000, 'ma', 164.8, 219.7333, 230, 219.5, -1.9, 1, 0, 7, 30000)")}) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);

  Action(w(), "mnuHistory")->trigger();

  QAbstractItemModel* table = ControlNamed<QTableView>(HistoryWindowOf(*app), "tblRounds")->model();
  ASSERT_EQ(table->rowCount(), 1);
  std::map<QString, QString> row;
  for (int c = 0; c < table->columnCount(); ++c) {
    row[table->headerData(c, Qt::Horizontal).toString()] = table->index(0, c).data().toString();
  }
  EXPECT_EQ(row[QStringLiteral("Note")], QStringLiteral("ma"));
  // Worked out from the stored note: ma is M1 at 4/3, which fits its target, 164.8 * 4/3 =
  // 219.7333. No raga can be told from the note, so that cell stays empty.
  EXPECT_EQ(row[QStringLiteral("Swara")], QStringLiteral("M1"));
  EXPECT_EQ(row[QStringLiteral("Ratio")], QStringLiteral("4/3"));
  EXPECT_EQ(row[QStringLiteral("Raga")], QString());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace nadavex
