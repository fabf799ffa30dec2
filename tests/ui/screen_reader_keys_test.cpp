// The practice windows and the main window's step buttons as a screen reader
// and the keyboard reach them: names that carry the values, labels for the
// combo boxes, Escape to close, Tab out of the history's table.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "app_fixture.h"
#include "ui/ear_test_mode.h"

namespace nadavex {
namespace {

// Asks Qt's accessibility interface, as a screen reader does, instead of reading the widget's
// accessibleName property, so a name that Qt derives from a caption or a label's text counts too.
// An object without an interface gives an empty name, which fails the comparison instead of
// crashing the test.
QString AccessibleName(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

class ScreenReaderKeysTest : public AppFixture {
 protected:
  // The variable must be set before SetUp() starts the program, so that the whole run sees the
  // test's own data folder.
  ScreenReaderKeysTest() {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  ~ScreenReaderKeysTest() override {
    // The base class would destroy the program only after this body, with the old variable already
    // back, so it is ended here first.
    app.reset();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }
  void SetUp() override {
    startApp();
    ASSERT_TRUE(started);
  }
  TuneWindow& w() { return app->window(); }
  EarTestPanel& Panel() { return app->earTest().panel(); }
  HistoryWindow& History() { return HistoryWindowOf(*app); }
  // The keyboard tests call this before they set the focus, because a widget gets the keyboard
  // focus only while its window is the active one.
  void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

 private:
  QByteArray previousDataHome_;
};

// Up and down buttons share captions, so "&Large" alone cannot tell cmdUL from cmdDL; the spoken
// name adds direction and step size while the caption keeps its mnemonic.
TEST_F(ScreenReaderKeysTest, StepButtonsHaveDistinctNamesAndKeepTheirCaptions) {
  const struct {
    const char* button;
    const char* caption;
    const char* name;
  } cases[] = {{"cmdUL", "&Large", "Up large, 48 Hz"},    {"cmdUM", "&Medium", "Up medium, 9 Hz"},
               {"cmdUS", "&Small", "Up small, 1 Hz"},     {"cmdDL", "&Large", "Down large, 48 Hz"},
               {"cmdDM", "&Medium", "Down medium, 9 Hz"}, {"cmdDS", "&Small", "Down small, 1 Hz"}};
  for (const auto& c : cases) {
    QPushButton* button = Button(w(), c.button);
    EXPECT_EQ(AccessibleName(button).toStdString(), c.name) << c.button;
    EXPECT_EQ(button->text().toStdString(), c.caption) << c.button;
  }
}

TEST_F(ScreenReaderKeysTest, ThePanelsValuesAreInTheirAccessibleNames) {
  app->earTest().open();
  // One step and one peek give the panel known counts of 1 each to announce.
  Button(w(), "cmdUS")->click();
  Button(w(), "cmdCorrect")->click();
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblRound")), "Round 1 of 10");
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblSteps")), "Steps: 1");
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblPeeks")), "Peeks at the correct note: 1");
  // Time and score have no fixed value here, so the expected names are built from what the labels
  // show at this moment.
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblElapsed")),
            "Time: " + Label(Panel(), "lblElapsed")->text());
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblScore")),
            "Score: " + Label(Panel(), "lblScore")->text());

  Button(w(), "cmdShow")->click();
  // Makes sure that Show really changed the score, so the next comparison proves that the name
  // follows a new text and does not repeat the earlier check.
  ASSERT_TRUE(Label(Panel(), "lblScore")->text().startsWith("Error "))
      << Label(Panel(), "lblScore")->text().toStdString();
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblScore")),
            "Score: " + Label(Panel(), "lblScore")->text());
  ASSERT_TRUE(Label(Panel(), "lblSummary")->text().startsWith("So far: "));
  EXPECT_EQ(AccessibleName(Label(Panel(), "lblSummary")), Label(Panel(), "lblSummary")->text());
}

TEST_F(ScreenReaderKeysTest, TheRoundsComboBoxIsLabelledByItsBuddy) {
  QAccessibleInterface* combo =
      QAccessible::queryAccessibleInterface(ComboBox(Panel(), "cboRounds"));
  ASSERT_NE(combo, nullptr);
  QStringList labels;
  // The filter keeps only the objects that label the box; comparing the whole list also fails on a
  // second label.
  for (const auto& [other, relation] : combo->relations(QAccessible::Label)) {
    labels << other->text(QAccessible::Name);
  }
  EXPECT_EQ(labels, QStringList{QStringLiteral("Rounds per session")});
}

TEST_F(ScreenReaderKeysTest, ToggleOnARoundsItemChoosesItAsAClickWould) {
  // The first accessible child of a combo box is its list, which can be reached without opening
  // the popup.
  QAccessibleInterface* list =
      QAccessible::queryAccessibleInterface(ComboBox(Panel(), "cboRounds"))->child(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 3);
  QAccessibleInterface* five = list->child(0);
  ASSERT_EQ(five->text(QAccessible::Name), QStringLiteral("5"));
  ASSERT_NE(five->actionInterface(), nullptr);
  // The starting value differs from 5, so the final checks can pass only through the toggle.
  ASSERT_EQ(app->earTest().session().RoundsPerSession(), 10);

  // The choice must reach the session as well as the box, so both are checked below.
  five->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

  EXPECT_EQ(ComboBox(Panel(), "cboRounds")->currentText(), QStringLiteral("5"));
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 5);
}

TEST_F(ScreenReaderKeysTest, BrowsingTheOpenRoundsListChoosesNothingUntilEnter) {
  app->earTest().open();
  Activate(Panel());
  QComboBox* rounds = ComboBox(Panel(), "cboRounds");
  rounds->showPopup();
  ASSERT_TRUE(rounds->view()->isVisible());
  // Keys go to the list's view, since Down on the closed box would change the choice at once.
  QTest::keyClick(rounds->view(), Qt::Key_Down);  // from 10 to 20
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 10);
  QTest::keyClick(rounds->view(), Qt::Key_Escape);
  EXPECT_EQ(app->earTest().session().RoundsPerSession(), 10);
  EXPECT_EQ(rounds->currentText(), QStringLiteral("10"));
  EXPECT_TRUE(Panel().isVisible()) << "Escape closed the list, not the panel";
}

TEST_F(ScreenReaderKeysTest, EscapeClosesThePanelDroppingTheRoundAndTheHistory) {
  app->earTest().open();
  Activate(Panel());
  // With the focus in a child that handles keys itself, Escape must still get through to the
  // panel.
  ComboBox(Panel(), "cboRounds")->setFocus();
  QTest::keyClick(ComboBox(Panel(), "cboRounds"), Qt::Key_Escape);
  EXPECT_FALSE(Panel().isVisible());
  EXPECT_EQ(app->earTest().session().Phase(), RoundPhase::kNoRound);

  app->earTest().showHistory();
  Activate(History());
  ControlNamed<QTableView>(History(), "tblRounds")->setFocus();
  QTest::keyClick(ControlNamed<QTableView>(History(), "tblRounds"), Qt::Key_Escape);
  EXPECT_FALSE(History().isVisible());
  EXPECT_TRUE(w().isVisible());
}

TEST_F(ScreenReaderKeysTest, TabLeavesTheHistoryTableForTheButtonsAndShiftTabComesBack) {
  app->earTest().open();
  Button(w(), "cmdShow")->click();  // one round, so Export CSV... is enabled
  app->earTest().showHistory();
  Activate(History());
  QTableView* table = ControlNamed<QTableView>(History(), "tblRounds");
  table->setFocus();
  ASSERT_TRUE(table->hasFocus());

  // A table view by default uses Tab to move between its cells, so leaving it at the first Tab is
  // behaviour of this window. Each key goes to the widget named in the call, not to the focused
  // one, hence the focus check after each forward step.
  QTest::keyClick(table, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Button(History(), "cmdExport"));
  QTest::keyClick(Button(History(), "cmdExport"), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Button(History(), "cmdClose"));
  // Qt reports Shift+Tab as Key_Backtab. Two presses undo the two Tabs: from Close to Export, then
  // from Export to the table.
  QTest::keyClick(Button(History(), "cmdClose"), Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(Button(History(), "cmdExport"), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), table);
}

}  // namespace
}  // namespace nadavex
