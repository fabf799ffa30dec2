// The main window's events reach the tuning model, the play engine and the
// help window, and what they write lands in the window's labels.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app_fixture.h"
#include "core/about_text.h"
#include "data_files.h"
#include "script_words.h"
#include "tuning/play_constants.h"
#include "ui/help_text_box.h"
#include "ui/raw_text_label.h"

namespace nadavex {
namespace {

// Each test runs against a newly started program and works its real widgets by name. What would be
// heard or popped up is recorded instead: `synth` keeps the loads and renders, `device` the
// playback calls and `boxes` the messages.
class AppHandlersTest : public AppFixture {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body, so the tests use `app`
  // without checking it, and a box found later comes from the test's own actions.
  void SetUp() override {
    startApp();
    ASSERT_TRUE(started);
    ASSERT_TRUE(boxes.empty());
  }
  TuneWindow& w() { return app->window(); }
  std::string result() { return RawLabel(w(), "lblShow")->rawText(); }
};

// The note starts on Sa, 164.8, and the target is pa, 164.8 * 3/2 = 247.2. The interval is 1200 *
// log2(3/2) = 701.9551 cents; the percentage is taken of the target, 82.4 / 247.2 = 33.33%.
TEST_F(AppHandlersTest, ResultAtStartShowsTheFullError) {
  Button(w(), "cmdShow")->click();
  EXPECT_EQ(result(),
            "FrequenciesSa   164.8\n\rTuned note  164.8\n\rCorrect freq  247.2\n\r"
            "Error  701.9551 cents or 33.33%\n\r");
  EXPECT_TRUE(synth.renders.empty());
}

TEST_F(AppHandlersTest, StepsDownToTheTargetWithOneSnapAndEndInTheExactResult) {
  // A real mouse click for the first step, the others by click().
  QTest::mouseClick(Button(w(), "cmdUL"), Qt::LeftButton);
  Button(w(), "cmdUL")->click();
  Button(w(), "cmdDM")->click();
  for (int i = 0; i < 4; ++i) Button(w(), "cmdDS")->click();
  Button(w(), "cmdShow")->click();

  // Pitch words are tenths of a hertz. Large steps add 48 Hz (212.8, 260.8) and the medium one
  // takes off 9 (251.8). The first small step would give 250.8 but takes over the target's
  // fraction, 250.2; three more of 1 Hz then land exactly on 247.2. Showing the result adds no
  // eighth word.
  EXPECT_EQ(pitchWords(), (std::vector<int32_t>{2128, 2608, 2518, 2502, 2492, 2482, 2472}));
  EXPECT_EQ(RawLabel(w(), "lblNoteFr")->rawText(), " 247.2");
  EXPECT_EQ(result(),
            "FrequenciesSa   164.8\n\rTuned note  247.2\n\rCorrect freq  247.2\n\r"
            "Error  0 cents or 00.00%\n\r\r\nError is less than Just Noticable Difference at "
            "this range");
  // Every step played a note of 70 centiseconds with the drone off.
  for (const auto& render : synth.renders) {
    EXPECT_EQ(render.script[5], 70);
    EXPECT_EQ(render.weight, 0);
    EXPECT_EQ(render.instrument, 1);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AppHandlersTest, SmallStepSnapsOntoTheTargetFraction) {
  Option(w(), "optMa")->click();
  EXPECT_EQ(RawLabel(w(), "lblCNoteName")->rawText(), "ma");
  Button(w(), "cmdUL")->click();
  Button(w(), "cmdUS")->click();
  Button(w(), "cmdShow")->click();
  // The target is 164.8 * 4/3 = 219.7333, so 212.8 + 1 = 213.8 snaps to 213.7333, and the pitch
  // word drops what lies past the tenth. The 6 Hz still missing are 6 / 219.7333 = 2.73%.
  EXPECT_EQ(pitchWords().back(), 2137);
  EXPECT_NE(result().find("Error  47.93018 cents or 02.73%"), std::string::npos);
}

TEST_F(AppHandlersTest, StepClearsTheResultText) {
  Button(w(), "cmdShow")->click();
  // Without a text to clear, the empty string expected below would prove nothing.
  ASSERT_FALSE(result().empty());
  Button(w(), "cmdDL")->click();
  EXPECT_EQ(result(), "");
}

TEST_F(AppHandlersTest, DroneVolumeOptionsSetTheWeightOfTheNextNote) {
  // Off comes last, so its 0 has to replace the 8 before it and cannot be just the starting value.
  const std::pair<QRadioButton*, int32_t> choices[] = {{Option(w(), "optsruthiHalf"), 4},
                                                       {Option(w(), "optSruthiOn"), 8},
                                                       {Option(w(), "optSruthiOff"), 0}};
  for (const auto& [option, weight] : choices) {
    option->click();
    EXPECT_EQ(app->model().State().DroneVol, weight);
    // Choosing a volume plays nothing.
    const size_t before = synth.renders.size();
    Button(w(), "cmdSa")->click();
    ASSERT_EQ(synth.renders.size(), before + 1);
    EXPECT_EQ(synth.renders.back().weight, weight);
  }
}

TEST_F(AppHandlersTest, SruthiAndInstrumentOptionsChangeSaTargetLabelsAndDrone) {
  Option(w(), "optSruthi_4")->click();
  EXPECT_EQ(RawLabel(w(), "lblSruthi")->rawText(), " 196 hz");
  // The target is still pa, so it follows the new Sa: 196 * 3/2 = 294.0.
  EXPECT_EQ(RawLabel(w(), "lblcFreq")->rawText(), "294.0");
  Button(w(), "cmdSa")->click();
  ASSERT_EQ(synth.loads.size(), 1u);
  EXPECT_EQ(synth.loads[0].drone, data_files::kDrones[4]);
  EXPECT_EQ(synth.loads[0].table, data_files::kVeenaTables);
  EXPECT_EQ(pitchWords().back(), 1960);

  Option(w(), "optFlute")->click();
  // The flute's Sa lies two octaves above the veena's, 196 * 4 = 784; Thaara doubles that to
  // 1568.0 Hz, word 15680.
  EXPECT_EQ(RawLabel(w(), "lblSruthi")->rawText(), " 784 hz");
  Button(w(), "cmdThaara")->click();
  EXPECT_EQ(synth.loads.back().table, data_files::kFluteTables);
  EXPECT_EQ(synth.renders.back().instrument, 4);
  EXPECT_EQ(pitchWords().back(), 15680);

  // The sruthi changes while the flute is still chosen, so going back to the veena has to work out
  // 130.8 from the new sruthi and not bring back 196. Upper Sa is then 130.8 * 2 = 261.6.
  Option(w(), "optSruthi_0")->click();
  Option(w(), "optVeena")->click();
  Option(w(), "optUsa")->click();
  EXPECT_EQ(RawLabel(w(), "lblSruthi")->rawText(), " 130.8 hz");
  EXPECT_EQ(RawLabel(w(), "lblcFreq")->rawText(), "261.6");
  EXPECT_EQ(RawLabel(w(), "lblCNoteName")->rawText(), "Sa");
  Button(w(), "cmdCorrect")->click();
  EXPECT_EQ(synth.loads.back().drone, data_files::kDrones[0]);
  EXPECT_EQ(pitchWords().back(), 2616);
}

TEST_F(AppHandlersTest, PlayTamburaPlaysTheDroneAloneAtWeightNine) {
  // Half volume is chosen first to show that the tambura's own weight serves this one render and
  // leaves the chosen 4 in the model.
  Option(w(), "optsruthiHalf")->click();
  Button(w(), "cmdPlayTamb")->click();
  ASSERT_EQ(synth.renders.size(), 1u);
  EXPECT_EQ(synth.renders[0].script, testing::DroneWords(kTamburaCs));
  EXPECT_EQ(synth.renders[0].weight, GAMASYNTH_TAMBURA_WEIGHT);
  EXPECT_EQ(app->model().State().DroneVol, 4);
}

TEST_F(AppHandlersTest, PlayTamburaDuringANoteOnlyStopsIt) {
  device.finishOnWrite = false;
  // The timer has to be set before the note starts: the click below does not return while the note
  // sounds, and the timer fires from the event loop that runs meanwhile.
  QTimer::singleShot(0, [this] { Button(w(), "cmdPlayTamb")->click(); });
  Button(w(), "cmdNote")->click();  // returns once the tambura button has stopped it
  EXPECT_EQ(synth.renders.size(), 1u);
  EXPECT_FALSE(device.Playing());
  EXPECT_EQ(device.calls.back(), "close");
}

TEST_F(AppHandlersTest, BusyPointerWhileANotePlaysArrowAfter) {
  device.finishOnWrite = false;
  // Starts as the arrow, so the check below also fails if no override cursor was set during the
  // note.
  Qt::CursorShape during = Qt::ArrowCursor;
  QTimer::singleShot(0, [&] {
    if (QApplication::overrideCursor()) during = QApplication::overrideCursor()->shape();
    // With `finishOnWrite` off the note ends only when told to; without this call the click below
    // would not return.
    device.FinishBuffer();
  });
  Button(w(), "cmdSa")->click();
  EXPECT_EQ(during, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AppHandlersTest, MissingDroneForTamburaIsReportedNotesPlayOverSilence) {
  // Entry 2 is the drone of the sruthi in force at the start, 164.8 Hz.
  removeFile(data_files::kDrones[2]);
  Button(w(), "cmdPlayTamb")->click();
  // The exact box the user sees.
  EXPECT_EQ(boxes, (std::vector<Box>{{"Unable to open sr3e.wav", "Nadavex"}}));
  Button(w(), "cmdSa")->click();
  ASSERT_EQ(synth.loads.size(), 1u);
  EXPECT_EQ(synth.loads[0].drone, data_files::kSilence);
}

TEST_F(AppHandlersTest, UsingShowsTheHelpFilesQuotedField) {
  Action(w(), "mnuUse")->trigger();
  ASSERT_TRUE(app->helpWindow().isVisible());
  // Quotes keep the comma and the line break inside the field; the next test shows that an
  // unquoted one ends at the comma.
  EXPECT_EQ(ControlNamed<HelpTextBox>(app->helpWindow(), "txtHelp")->toPlainText(),
            "How to use it,\nstep by step");
}

TEST_F(AppHandlersTest, UnquotedHelpFileShowsItsFirstLineUpToTheComma) {
  // The program is already running here, so the new text shows only because the file is read when
  // the menu item is chosen.
  writeFile(data_files::kHelp, "Using Nadavex, a short guide\r\nSecond line\r\n");
  Action(w(), "mnuUse")->trigger();
  EXPECT_EQ(ControlNamed<HelpTextBox>(app->helpWindow(), "txtHelp")->toPlainText(),
            "Using Nadavex");
}

TEST_F(AppHandlersTest, MissingHelpFileGivesTheErrorAndNoHelpWindow) {
  removeFile(data_files::kHelp);
  Action(w(), "mnuUse")->trigger();
  EXPECT_EQ(boxes, (std::vector<Box>{{"No such file or directory", "Nadavex"}}));
  EXPECT_FALSE(app->helpWindow().isVisible());
}

TEST_F(AppHandlersTest, HelpErrorLeavesAnOpenHelpWindowAsItWas) {
  Action(w(), "mnuAbout")->trigger();
  // An empty line holds no field to read, which is a different error from a missing file. The
  // About text must still be there afterwards, so the reading has to succeed before the window's
  // text is replaced.
  writeFile(data_files::kHelp, "\r\n");
  Action(w(), "mnuUse")->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Input past end of file");
  EXPECT_TRUE(app->helpWindow().isVisible());
  EXPECT_TRUE(ControlNamed<HelpTextBox>(app->helpWindow(), "txtHelp")
                  ->toPlainText()
                  .startsWith(QString(56, ' ') + "About"));
}

TEST_F(AppHandlersTest, UsingThenAboutLeavesOneHelpWindowShowingAbout) {
  Action(w(), "mnuUse")->trigger();
  Action(w(), "mnuAbout")->trigger();
  int helpWindows = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowTitle() == "Nadavex Help") ++helpWindows;
  }
  EXPECT_EQ(helpWindows, 1);
  const QString shown = ControlNamed<HelpTextBox>(app->helpWindow(), "txtHelp")->toPlainText();
  EXPECT_TRUE(shown.startsWith(QString(56, ' ') + "About Nadavex\n\n"));
  EXPECT_FALSE(shown.contains(QLatin1Char('\r')));
}

TEST_F(AppHandlersTest, MainWindowStaysUsableWhileHelpIsOpen) {
  Action(w(), "mnuAbout")->trigger();
  // `click()` calls the button directly and would get through to a window blocked by a modal one,
  // so modality needs its own check.
  EXPECT_FALSE(app->helpWindow().isModal());
  Button(w(), "cmdSa")->click();
  EXPECT_EQ(synth.renders.size(), 1u);
}

}  // namespace
}  // namespace nadavex
