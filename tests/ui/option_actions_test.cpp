// Every option and button of the main window runs its handler once per real
// action, whether the action comes from the mouse, the keyboard or an
// assistive tool through the accessibility interface.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "app_fixture.h"
#include "ui/choice_option.h"
#include "ui/raw_text_label.h"

namespace nadavex {
namespace {

// Runs a named accessibility action on a control, as a screen reader does.
void DoAccessibleAction(QWidget* widget, const QString& action) {
  // The ASSERT checks here return from this helper only. A failure is recorded, but the calling
  // test goes on to its next line, so a missing interface also shows up there as unmet
  // expectations.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  ASSERT_NE(accessible, nullptr);
  QAccessibleActionInterface* actions = accessible->actionInterface();
  ASSERT_NE(actions, nullptr);
  // doAction returns nothing, so an action the control does not offer could pass unnoticed. The
  // name is therefore checked first, and a failure prints the names that are offered.
  ASSERT_TRUE(actions->actionNames().contains(action))
      << actions->actionNames().join(',').toStdString();
  actions->doAction(action);
}

class OptionActionsTest : public AppFixture {
 protected:
  // The window must be active before any test body runs, because focus and key presses depend on
  // it. A fatal failure here makes GoogleTest skip the body, so w() is not used on a program that
  // did not start.
  void SetUp() override {
    startApp();
    ASSERT_TRUE(started);
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
  }
  TuneWindow& w() { return app->window(); }
  std::string Label(RawTextLabel* l) { return l->rawText(); }
};

// One option and the three label texts expected once it is chosen. The option is held as a
// function of the window because the cases are built before any test has started one.
struct ToggleCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters and digits.
  const char* name;
  std::function<QRadioButton*(TuneWindow&)> option;
  std::string sa;      // lblSruthi after the choice
  std::string target;  // lblcFreq after the choice
  std::string note;    // lblCNoteName after the choice
};

class AccessibleToggle : public OptionActionsTest,
                         public ::testing::WithParamInterface<ToggleCase> {};

// The cmdUL click first moves the tuned note away from Sa, and the ASSERT proves it did. Without
// that, the last check, that the two frequencies are equal, would hold even if the handler had not
// run.
TEST_P(AccessibleToggle, ChoosesTheOptionAndRunsItsHandlerOnce) {
  QRadioButton* option = GetParam().option(w());
  QSignalSpy chosen(ChoiceOption::of(option), &ChoiceOption::chosen);
  Button(w(), "cmdUL")->click();  // the tuned note leaves Sa; a choice starts it again
  ASSERT_NE(app->model().State().TunedFreq, app->model().State().SaFreq);

  // Qt carries out this action with toggle(), which emits toggled but not clicked. A handler tied
  // to clicked alone would leave the count at 0, and one that answered both signals could count
  // twice on a mouse click.
  DoAccessibleAction(option, QAccessibleActionInterface::toggleAction());

  EXPECT_TRUE(option->isChecked());
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_EQ(Label(RawLabel(w(), "lblSruthi")), GetParam().sa);
  EXPECT_EQ(Label(RawLabel(w(), "lblcFreq")), GetParam().target);
  EXPECT_EQ(Label(RawLabel(w(), "lblCNoteName")), GetParam().note);
  EXPECT_EQ(app->model().State().TunedFreq, app->model().State().SaFreq);
}

// The target is the Sa frequency times the note's ratio. For pa that is 3/2: 659.2 gives 988.8,
// 174.6 gives 261.9 and 196 gives 294.0. Upper Sa doubles 164.8 to 329.6, and ga takes 5/4 of it,
// 206.0. The Sa label starts with a space and shows 196 without a decimal, while the target shows
// 294.0.
INSTANTIATE_TEST_SUITE_P(
    Options, AccessibleToggle,
    ::testing::Values(ToggleCase{"Flute", [](TuneWindow& w) { return Option(w, "optFlute"); },
                                 " 659.2 hz", "988.8", "pa"},
                      ToggleCase{"SruthiF", [](TuneWindow& w) { return Option(w, "optSruthi_3"); },
                                 " 174.6 hz", "261.9", "pa"},
                      ToggleCase{"SruthiG", [](TuneWindow& w) { return Option(w, "optSruthi_4"); },
                                 " 196 hz", "294.0", "pa"},
                      ToggleCase{"UpperSa", [](TuneWindow& w) { return Option(w, "optUsa"); },
                                 " 164.8 hz", "329.6", "Sa"},
                      ToggleCase{"Ga", [](TuneWindow& w) { return Option(w, "optGa"); },
                                 " 164.8 hz", "206.0", "ga"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two toggles run in one test so that the second starts from a set weight: 8 must become 4,
// and the first option must lose its check.
TEST_F(OptionActionsTest, AccessibleToggleOfADroneVolumeSetsItsWeight) {
  DoAccessibleAction(Option(w(), "optSruthiOn"), QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(app->model().State().DroneVol, 8);
  DoAccessibleAction(Option(w(), "optsruthiHalf"), QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(app->model().State().DroneVol, 4);
  EXPECT_FALSE(Option(w(), "optSruthiOn")->isChecked());
}

// Veena is already checked at the start. Toggling the checked button of an exclusive group leaves
// it checked, so there is no change to report and the count stays 0.
TEST_F(OptionActionsTest, AccessibleToggleOfTheChosenOptionChangesNothing) {
  QSignalSpy chosen(ChoiceOption::of(Option(w(), "optVeena")), &ChoiceOption::chosen);
  DoAccessibleAction(Option(w(), "optVeena"), QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Option(w(), "optVeena")->isChecked());
  EXPECT_EQ(chosen.count(), 0);
}

// Each way of choosing Flute over the chosen Veena gives one handler run.
struct ChooseWay {
  const char* name;
  std::function<void(TuneWindow&)> act;
};

class WaysToChoose : public OptionActionsTest, public ::testing::WithParamInterface<ChooseWay> {};

TEST_P(WaysToChoose, RunTheHandlerOnce) {
  QSignalSpy flute(ChoiceOption::of(Option(w(), "optFlute")), &ChoiceOption::chosen);
  // Choosing Flute also unchecks Veena. This second spy catches a handler that answers any change
  // of state instead of only a button becoming checked.
  QSignalSpy veena(ChoiceOption::of(Option(w(), "optVeena")), &ChoiceOption::chosen);
  GetParam().act(w());
  EXPECT_TRUE(Option(w(), "optFlute")->isChecked());
  EXPECT_EQ(flute.count(), 1);
  EXPECT_EQ(veena.count(), 0);
  EXPECT_EQ(Label(RawLabel(w(), "lblSruthi")), " 659.2 hz");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WaysToChoose,
    ::testing::Values(ChooseWay{"Mouse",
                                [](TuneWindow& w) {
                                  QTest::mouseClick(Option(w, "optFlute"), Qt::LeftButton);
                                }},
                      ChooseWay{"Space",
                                [](TuneWindow& w) {
                                  // Focus alone must not choose the option; the Space key does.
                                  Option(w, "optFlute")->setFocus();
                                  QTest::keyClick(Option(w, "optFlute"), Qt::Key_Space);
                                }},
                      // Flute sits above Veena in its frame.
                      ChooseWay{"ArrowKey",
                                [](TuneWindow& w) {
                                  // The key goes to Veena, not to Flute: Qt moves both focus and
                                  // check from the focused button to its neighbour, so Veena must
                                  // hold the focus first.
                                  Option(w, "optVeena")->setFocus();
                                  QTest::keyClick(Option(w, "optVeena"), Qt::Key_Up);
                                }},
                      ChooseWay{"Accessible",
                                [](TuneWindow& w) {
                                  DoAccessibleAction(Option(w, "optFlute"),
                                                     QAccessibleActionInterface::toggleAction());
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike an accessible toggle, a mouse click on an option that is already checked does run its
// handler. No check changes here, so the one count must come from the click itself, and the note
// moved by cmdUL returns to 164.8.
TEST_F(OptionActionsTest, ClickingTheChosenSruthiAgainStartsTheTunedNoteAtSaAgain) {
  QSignalSpy chosen(ChoiceOption::of(Option(w(), "optSruthi_2")), &ChoiceOption::chosen);
  Button(w(), "cmdUL")->click();
  QTest::mouseClick(Option(w(), "optSruthi_2"), Qt::LeftButton);
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_FLOAT_EQ(app->model().State().TunedFreq, 164.8f);
}

TEST_F(OptionActionsTest, AccessiblePressPlaysOnceAndShowsTheResult) {
  DoAccessibleAction(Button(w(), "cmdSa"), QAccessibleActionInterface::pressAction());
  // The press is shown before the click lands, as with an access key.
  ASSERT_TRUE(QTest::qWaitFor([&] { return synth.renders.size() == 1; }, 3000));
  // The wait above ends at the first render, so this pause gives a wrongly repeated press time to
  // show up as a second one.
  QTest::qWait(200);
  EXPECT_EQ(synth.renders.size(), 1u);
  // The pitch word is the frequency in tenths of a hertz: 164.8 becomes 1648.
  EXPECT_EQ(pitchWords(), (std::vector<int32_t>{1648}));

  DoAccessibleAction(Button(w(), "cmdShow"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !RawLabel(w(), "lblShow")->rawText().empty(); }, 3000));
  // rfind with position 0 can match only at the start of the text, so this tests the prefix and
  // leaves the rest of the result free.
  EXPECT_EQ(RawLabel(w(), "lblShow")->rawText().rfind("FrequenciesSa   164.8", 0), 0u);
}

}  // namespace
}  // namespace nadavex
