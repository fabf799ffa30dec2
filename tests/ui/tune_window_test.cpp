/*
 * Builds the real main window and checks it from outside: where its controls lie, whether captions
 * fit, its colours and fonts, its starting choices, and what it signals when used. A fixture gives
 * each test its own window, and helpers look controls up by object name, so the names are part of
 * what is tested. Geometry and palette can be read from a window that is not shown, while clicks,
 * keys and focus come after show(), and the keyboard tests also wait until the window is active.
 * Signals are gathered as short strings in a log that is compared whole.
 */
#include "ui/tune_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/raw_text_label.h"
#include "window_controls.h"

namespace nadavex {
namespace {

// Fifteen twips make one pixel, which is 1440 twips to the inch at 96 pixels to the inch. lround
// takes halves away from zero, but the sizes used below divide evenly: 9345 / 15 = 623.
int PixelsOf(int twips) {
  return static_cast<int>(std::lround(twips / 15.0));
}

// The window is built anew for each test and starts hidden, so a choice made in one test never
// reaches the next. A test that needs exposure or focus has to call show() itself.
class TuneWindowTest : public ::testing::Test {
 protected:
  TuneWindow window;
};

// The controls inside the client area, frames and what they hold alike.
QList<QWidget*> Controls(TuneWindow& window) {
  // The search goes down through all levels, so the result mixes controls with different parents.
  // Their geometry() values can be compared only between siblings.
  return window.centralWidget()->findChildren<QWidget*>();
}

std::string NameOf(const QWidget* widget) {
  return widget->objectName().toStdString();
}

TEST_F(TuneWindowTest, EveryControlLiesInsideItsContainer) {
  const QList<QWidget*> controls = Controls(window);
  // The exact count guards the loop: a control that was dropped, or one added unnoticed, stops the
  // test here. It has to change along with the layout.
  ASSERT_EQ(controls.size(), 43);
  for (QWidget* control : controls) {
    SCOPED_TRACE(NameOf(control));
    EXPECT_FALSE(control->objectName().isEmpty());
    // geometry() is in the parent's coordinates and rect() starts at (0, 0), so the two compare
    // directly. The size of the enclosing frame counts here, not that of the window.
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
        << "in " << NameOf(control->parentWidget());
  }
}

TEST_F(TuneWindowTest, ControlsOverlapOnlyWhereTheLayoutMeansThemTo) {
  // The Result button's right edge runs one pixel into the result box.
  const std::set<std::pair<std::string, std::string>> intended = {{"cmdShow", "lblShow"}};
  std::set<std::pair<std::string, std::string>> overlapping;
  const QList<QWidget*> controls = Controls(window);
  for (QWidget* a : controls) {
    for (QWidget* b : controls) {
      // Controls with different parents have unrelated coordinates and are skipped. The name order
      // drops a control paired with itself and keeps one of the two orders of a pair, so an entry
      // in the intended set must have its smaller name first, as in cmdShow before lblShow.
      if (a->parentWidget() != b->parentWidget() || NameOf(a) >= NameOf(b)) continue;
      if (a->geometry().intersects(b->geometry())) overlapping.insert({NameOf(a), NameOf(b)});
    }
  }
  // Comparing the sets for equality works both ways: a new overlap fails, and so does the loss of
  // the intended one.
  EXPECT_EQ(overlapping, intended);
}

// Where a control draws its caption, and with which flags.
struct CaptionArea {
  QRect rect;
  int flags;
};

// Expects a push button, radio button, group box or label, since whatever is not one of the first
// three is treated as a label. The flags decide how the caption is measured: push buttons and
// labels may wrap, while radio buttons and frame titles must fit on one line.
CaptionArea CaptionAreaOf(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    return {button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
            Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic};
  }
  if (auto* option = qobject_cast<QRadioButton*>(control)) {
    // The caption starts to the right of the round mark, so the mark's width and the gap after it,
    // both taken from the current style, are cut from the left of the usable area.
    const int indicator = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    return {option->rect().adjusted(indicator, 0, 0, 0), Qt::AlignVCenter | Qt::TextShowMnemonic};
  }
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    return {frame->rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic};
  }
  auto* label = qobject_cast<QLabel*>(control);
  return {label->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap};
}

// Push and radio buttons share the QAbstractButton branch. A label that holds a picture gives an
// empty text, which the caller takes as nothing to measure.
QString CaptionOf(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* frame = qobject_cast<QGroupBox*>(control)) return frame->title();
  return qobject_cast<QLabel*>(control)->text();
}

TEST_F(TuneWindowTest, EveryCaptionFitsItsControl) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int captions = 0;
  for (QWidget* control : Controls(window)) {
    const QString caption = CaptionOf(control);
    if (caption.isEmpty()) continue;
    ++captions;
    SCOPED_TRACE(NameOf(control));
    const CaptionArea area = CaptionAreaOf(control);
    // With word wrap the text is broken at the area's width and the returned rectangle grows
    // downwards past the area if need be. Too many lines therefore show up in the height, and a
    // single word too long to break shows up in the width.
    const QRect needed = control->fontMetrics().boundingRect(area.rect, area.flags, caption);
    EXPECT_LE(needed.width(), area.rect.width()) << caption.toStdString();
    EXPECT_LE(needed.height(), area.rect.height()) << caption.toStdString();
  }
  // Without this the test would also pass if captions came back empty and the loop skipped them.
  EXPECT_GT(captions, 30);
}

// What the window says, signal by signal, in the order it says it.
class SaidLog {
 public:
  // Each lambda copies `said`, which holds a pointer to this object. The log must therefore stay
  // where it is and still exist whenever the window emits one of these signals.
  explicit SaidLog(TuneWindow& window) {
    auto said = [this](std::string what) { log.push_back(std::move(what)); };
    QObject::connect(&window, &TuneWindow::sruthiChosen,
                     [=](int i) { said("sruthi " + std::to_string(i)); });
    QObject::connect(&window, &TuneWindow::instrumentChosen, [=](InstrumentOption o) {
      said(o == InstrumentOption::kVeena ? "veena" : "flute");
    });
    // Enum values are logged as their numbers, so the expected strings depend on the order of the
    // enumerators: the upper sa option gives "target 3". Reordering the enum changes the test
    // cases too.
    QObject::connect(&window, &TuneWindow::targetChosen,
                     [=](TargetNoteOption o) { said("target " + std::to_string(int(o))); });
    QObject::connect(&window, &TuneWindow::droneVolumeChosen,
                     [=](DroneVolumeOption o) { said("drone " + std::to_string(int(o))); });
    QObject::connect(&window, &TuneWindow::playRequested, [=] { said("play"); });
    QObject::connect(&window, &TuneWindow::playSaPressed, [=] { said("sa"); });
    QObject::connect(&window, &TuneWindow::playTunedNotePressed, [=] { said("tuned"); });
    QObject::connect(&window, &TuneWindow::playCorrectNotePressed, [=] { said("correct"); });
    QObject::connect(&window, &TuneWindow::playThaaraSaPressed, [=] { said("thaara"); });
    QObject::connect(&window, &TuneWindow::stepPressed,
                     [=](PitchStep s) { said("step " + std::to_string(int(s))); });
    QObject::connect(&window, &TuneWindow::playTamburaPressed, [=] { said("tambura"); });
    QObject::connect(&window, &TuneWindow::resultPressed, [=] { said("result"); });
    QObject::connect(&window, &TuneWindow::exitChosen, [=] { said("exit"); });
    QObject::connect(&window, &TuneWindow::usingChosen, [=] { said("using"); });
    QObject::connect(&window, &TuneWindow::aboutChosen, [=] { said("about"); });
  }
  std::vector<std::string> log;
};

// `control` is the object name of a button, an option or a menu action, and `said` is the complete
// log expected after using it once.
struct SignalCase {
  const char* control;
  std::vector<std::string> said;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignalCase. Otherwise a failing case would be printed as raw bytes instead of its control's
// name.
void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.control;
}

class WindowSignals : public TuneWindowTest, public ::testing::WithParamInterface<SignalCase> {};

// The name is looked up first among the radio buttons, then among the push buttons, and what is
// left is taken to be a menu action. One test body thus serves the three kinds.
TEST_P(WindowSignals, EachControlSaysWhatTheUserDidOnce) {
  SaidLog said(window);
  const char* name = GetParam().control;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  if (auto* option = window.findChild<QRadioButton*>(QString::fromLatin1(name))) {
    // On the round mark, which every option has wherever its caption ends.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
  } else if (auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name))) {
    button->click();
  } else {
    Action(window, name)->trigger();
  }
  // The whole log is compared, so a repeated signal, an extra one or a wrong order fails. For
  // cmdSa, "play" has to come before "sa".
  EXPECT_EQ(said.log, GetParam().said);
}

// The last argument names each case after its control, giving names that end in /cmdSa. Such names
// must be unique and made of letters, digits and underscores, so a control can appear only once in
// the list.
INSTANTIATE_TEST_SUITE_P(
    Controls, WindowSignals,
    ::testing::Values(
        SignalCase{"optSruthi_0", {"sruthi 0"}}, SignalCase{"optSruthi_4", {"sruthi 4"}},
        // The chosen one clicked again starts over.
        SignalCase{"optSruthi_2", {"sruthi 2"}}, SignalCase{"optFlute", {"flute"}},
        SignalCase{"optVeena", {"veena"}}, SignalCase{"optGa", {"target 0"}},
        SignalCase{"optMa", {"target 1"}}, SignalCase{"optUsa", {"target 3"}},
        SignalCase{"optSruthiOn", {"drone 2"}}, SignalCase{"optsruthiHalf", {"drone 1"}},
        SignalCase{"optSruthiOff", {"drone 0"}}, SignalCase{"cmdSa", {"play", "sa"}},
        SignalCase{"cmdNote", {"play", "tuned"}}, SignalCase{"cmdCorrect", {"play", "correct"}},
        SignalCase{"cmdThaara", {"play", "thaara"}}, SignalCase{"cmdUL", {"play", "step 0"}},
        SignalCase{"cmdUM", {"play", "step 1"}}, SignalCase{"cmdUS", {"play", "step 2"}},
        SignalCase{"cmdDL", {"play", "step 3"}}, SignalCase{"cmdDM", {"play", "step 4"}},
        SignalCase{"cmdDS", {"play", "step 5"}}, SignalCase{"cmdPlayTamb", {"play", "tambura"}},
        SignalCase{"cmdShow", {"result"}}, SignalCase{"mnuExit", {"exit"}},
        SignalCase{"mnuUse", {"using"}}, SignalCase{"mnuAbout", {"about"}}),
    [](const auto& info) { return std::string(info.param.control); });

// Each label gets a text containing its own name, so a write that landed in another control would
// be noticed. The text is read back both from the control and through the window.
TEST_F(TuneWindowTest, EachTuningLabelWritesItsOwnControl) {
  const std::pair<TuningLabel, const char*> labels[] = {{TuningLabel::lblSruthi, "lblSruthi"},
                                                        {TuningLabel::lblcFreq, "lblcFreq"},
                                                        {TuningLabel::lblCNoteName, "lblCNoteName"},
                                                        {TuningLabel::lblShow, "lblShow"},
                                                        {TuningLabel::lblNoteFr, "lblNoteFr"}};
  for (const auto& [label, name] : labels) {
    const std::string text = std::string("text of ") + name;
    window.setLabel(label, text);
    EXPECT_EQ(RawLabel(window, name)->rawText(), text);
    EXPECT_EQ(window.label(label), text);
  }
  EXPECT_TRUE(RawLabel(window, "lblNoteFr")->isHidden()) << "written, still hidden";
}

// Pa comes last because it is the choice at the start. By then upper sa is checked, so showing pa
// has to change something too.
TEST_F(TuneWindowTest, ShowingATargetChoosesItsOption) {
  const std::pair<TargetNoteOption, const char*> targets[] = {
      {TargetNoteOption::kGa, "optGa"},
      {TargetNoteOption::kMa, "optMa"},
      {TargetNoteOption::kUpperSa, "optUsa"},
      {TargetNoteOption::kPa, "optPa"}};
  for (const auto& [target, name] : targets) {
    window.showTarget(target);
    EXPECT_TRUE(Option(window, name)->isChecked()) << name;
  }
}

TEST_F(TuneWindowTest, ClientAreaBelowTheMenuHasItsSizePlaceAndTheWindowItsCaption) {
  EXPECT_EQ(window.windowTitle(), "Nadavex");
  // 9345 / 15 = 623 and 6690 / 15 = 446. The size is checked here before the window is shown and
  // again afterwards, with plain numbers, so that neither showing it nor the conversion can alter
  // it unnoticed.
  EXPECT_EQ(window.centralWidget()->size(), QSize(PixelsOf(9345), PixelsOf(6690)));
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_GE(window.centralWidget()->y(), window.menuBar()->height());
  EXPECT_EQ(window.centralWidget()->size(), QSize(623, 446));
  // The client area itself sits at its place on the screen, whatever frame
  // the window gets (the offscreen platform gives it a frame too).
  ASSERT_GT(window.frameGeometry().width(), window.width());
  // The expected point is (112, 145), from 1680 / 15 and 2175 / 15. The check before it makes sure
  // there is a frame at all, as without one this would not show that the frame is allowed for.
  EXPECT_EQ(window.centralWidget()->mapToGlobal(QPoint(0, 0)),
            QPoint(PixelsOf(1680), PixelsOf(2175)));
}

// The starting texts must agree with the starting options: pa is three halves of sa, and 164.8 *
// 1.5 = 247.2. The leading space and the unit belong to the sruthi text, while the target
// frequency is the bare number.
TEST_F(TuneWindowTest, StartsWithSruthiEVeenaPaAndDroneOff) {
  EXPECT_TRUE(Option(window, "optSruthi_2")->isChecked());
  EXPECT_TRUE(Option(window, "optVeena")->isChecked());
  EXPECT_TRUE(Option(window, "optPa")->isChecked());
  EXPECT_TRUE(Option(window, "optSruthiOff")->isChecked());
  EXPECT_EQ(RawLabel(window, "lblSruthi")->rawText(), " 164.8 hz");
  EXPECT_EQ(RawLabel(window, "lblcFreq")->rawText(), "247.2");
  EXPECT_EQ(RawLabel(window, "lblCNoteName")->rawText(), "pa");
  EXPECT_EQ(RawLabel(window, "lblShow")->rawText(), "");
  // isHidden() tells whether the label itself was hidden. The window is not shown here, so
  // isVisible() would be false for the other controls as well and prove nothing.
  EXPECT_TRUE(RawLabel(window, "lblNoteFr")->isHidden());
}

TEST_F(TuneWindowTest, OptionsOfOneFrameFormOneGroup) {
  window.show();
  QTest::mouseClick(Option(window, "optsruthiHalf"), Qt::LeftButton);
  EXPECT_TRUE(Option(window, "optsruthiHalf")->isChecked());
  EXPECT_FALSE(Option(window, "optSruthiOff")->isChecked());
  // Other frames keep their choice.
  EXPECT_TRUE(Option(window, "optSruthi_2")->isChecked());
  EXPECT_TRUE(Option(window, "optVeena")->isChecked());
  EXPECT_TRUE(Option(window, "optPa")->isChecked());

  // A second click in another frame shows that the earlier drone choice survives a change
  // elsewhere, not just the choices the window started with.
  QTest::mouseClick(Option(window, "optGa"), Qt::LeftButton);
  EXPECT_TRUE(Option(window, "optGa")->isChecked());
  EXPECT_FALSE(Option(window, "optPa")->isChecked());
  EXPECT_TRUE(Option(window, "optsruthiHalf")->isChecked());
}

TEST_F(TuneWindowTest, ColoursOfFramesButtonsAndLabels) {
  // This reads the colour a control is set to use, not painted pixels. Whether that colour is
  // really filled in is checked at the end of the test.
  auto background = [](QWidget* w) { return w->palette().color(QPalette::Window); };
  EXPECT_EQ(background(window.centralWidget()), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(background(ControlNamed<QGroupBox>(window, "fraSruthi")), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(background(Option(window, "optsruthiHalf")), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(background(ControlNamed<QGroupBox>(window, "fraChooseSruthi")),
            QColor(0xFF, 0xE0, 0xC0));
  EXPECT_EQ(background(Option(window, "optSruthi_3")), QColor(0xFF, 0xE0, 0xC0));
  EXPECT_EQ(background(ControlNamed<QGroupBox>(window, "frmInstru")), QColor(0xC0, 0xFF, 0xFF));
  EXPECT_EQ(background(ControlNamed<QGroupBox>(window, "Frame1")),
            QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(Button(window, "cmdShow")->palette().color(QPalette::Button), QColor(0xC0, 0xFF, 0xFF));
  EXPECT_EQ(Button(window, "cmdSa")->palette().color(QPalette::Button),
            QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(background(RawLabel(window, "lblShow")), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(RawLabel(window, "lblShow")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(RawLabel(window, "lblShow")->frameShape(), QFrame::Box);
  EXPECT_EQ(background(ControlNamed<QLabel>(window, "Label2")), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(ControlNamed<QLabel>(window, "Label2")->frameShape(), QFrame::Box);
  // A palette colour alone does not paint a child widget's background. Without autoFillBackground
  // the parent's colour would show through, though the palette checks above would still pass.
  for (const char* name : {"fraSruthi", "Frame1", "lblShow", "Label2"}) {
    EXPECT_TRUE(ControlNamed(window, name)->autoFillBackground()) << name;
  }
}

TEST_F(TuneWindowTest, EveryControlUsesTheBoldWindowFont) {
  for (QWidget* widget : window.centralWidget()->findChildren<QWidget*>()) {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_TRUE(widget->font().bold());
    // pointSizeF() gives -1 for a font sized in pixels, so this fixes the unit as well as the
    // size.
    EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), 8.25);
  }
}

TEST_F(TuneWindowTest, LabelsWrapAndPicturesAreStretched) {
  EXPECT_TRUE(ControlNamed<QLabel>(window, "Label2")->wordWrap());
  EXPECT_TRUE(RawLabel(window, "lblShow")->wordWrap());
  EXPECT_TRUE(ControlNamed<QLabel>(window, "imgUpL")->hasScaledContents());
  EXPECT_TRUE(ControlNamed<QLabel>(window, "imgDnL")->hasScaledContents());
  // The stretching happens when the label is painted, so the stored picture keeps its own 32 by 32
  // size whatever the label's size is.
  EXPECT_EQ(ControlNamed<QLabel>(window, "imgUpL")->pixmap().size(), QSize(32, 32));
}

TEST_F(TuneWindowTest, ResultLabelKeepsItsCharactersAndShowsOneBreakPerPair) {
  const std::string result =
      "FrequenciesSa   164.8\n\rTuned note  247.2\n\r\r\nError is less than Just Noticable "
      "Difference at this range";
  // The sample holds pairs in both orders. "\n\r" is shown as one break, and "\n\r\r\n" is two
  // pairs and is shown as two, which leaves one empty line. The raw text must come back with each
  // character in place, both from the accessor and from the Qt property.
  window.setLabel(TuningLabel::lblShow, result);
  EXPECT_EQ(RawLabel(window, "lblShow")->rawText(), result);
  EXPECT_EQ(RawLabel(window, "lblShow")->property("rawText").toString().toStdString(), result);
  EXPECT_FALSE(RawLabel(window, "lblShow")->text().contains(QLatin1Char('\r')));
  EXPECT_EQ(RawLabel(window, "lblShow")->text(),
            "FrequenciesSa   164.8\nTuned note  247.2\n\nError is less than Just Noticable "
            "Difference at this range");
}

// The counts are asserted before the lists are indexed, and the Help menu before its items are
// read, so a missing entry ends the test instead of crashing it. The ampersands in the texts mark
// the access keys.
TEST_F(TuneWindowTest, MenuBarHoldsExitAndHelpWithItsTwoItems) {
  const QList<QAction*> top = window.menuBar()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0], Action(window, "mnuExit"));
  EXPECT_EQ(top[0]->text(), "E&xit");
  EXPECT_EQ(top[1]->text(), "&Help");
  ASSERT_NE(top[1]->menu(), nullptr);
  const QList<QAction*> help = top[1]->menu()->actions();
  ASSERT_EQ(help.size(), 2);
  EXPECT_EQ(help[0], Action(window, "mnuUse"));
  EXPECT_EQ(help[0]->text(), "&Using Nadavex");
  EXPECT_EQ(help[1], Action(window, "mnuAbout"));
  EXPECT_EQ(help[1]->text(), "&About");
}

TEST_F(TuneWindowTest, AccessKeyClicksItsButton) {
  window.show();
  window.activateWindow();
  // Shortcuts reach only the active window, so being exposed is not enough. The click comes some
  // time after the key, which is why the result is waited for instead of read at once.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  int clicks = 0;
  QObject::connect(Button(window, "cmdCorrect"), &QPushButton::clicked, [&] { ++clicks; });
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  // An access key presses the button visibly, then clicks it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }));
}

TEST_F(TuneWindowTest, SharedAccessKeyMovesFocusBetweenItsButtonsWithoutClicking) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  int clicks = 0;
  for (QPushButton* button : {Button(window, "cmdUL"), Button(window, "cmdDL")}) {
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  }
  QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
  const QWidget* first = QApplication::focusWidget();
  QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
  const QWidget* second = QApplication::focusWidget();
  // Either button may get the focus first. What matters is that the second press moves it to the
  // other one.
  EXPECT_TRUE((first == Button(window, "cmdUL") && second == Button(window, "cmdDL")) ||
              (first == Button(window, "cmdDL") && second == Button(window, "cmdUL")));
  // A click set off by an access key arrives late, so counting at once could miss it. The pause
  // gives a wrong click time to show.
  QTest::qWait(200);
  EXPECT_EQ(clicks, 0);
}

// The options Tab stops at, in order, going once round the window.
std::vector<QWidget*> TabStopsAtOptions(TuneWindow& window) {
  // The window must be active before this is called, as the keys go to whichever widget has the
  // focus. The walk starts at cmdPlayTamb and ends when Tab returns there; the limit of 40 steps
  // keeps it from running forever if it never does.
  std::vector<QWidget*> stops;
  Button(window, "cmdPlayTamb")->setFocus();
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    if (focus == Button(window, "cmdPlayTamb")) break;
    if (qobject_cast<QRadioButton*>(focus)) stops.push_back(focus);
  }
  return stops;
}

// A group is a single Tab stop, placed on its checked option, so four groups give four stops. The
// second walk shows that the stop follows the choice, whether an arrow key or the program made it.
TEST_F(TuneWindowTest, TabEntersEachGroupOnItsChosenOptionAndArrowsMoveTheChoice) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(TabStopsAtOptions(window),
            (std::vector<QWidget*>{Option(window, "optSruthi_2"), Option(window, "optVeena"),
                                   Option(window, "optSruthiOff"), Option(window, "optPa")}));

  // Down from pa chooses the option below it; Tab then comes back to it.
  Option(window, "optPa")->setFocus();
  QTest::keyClick(Option(window, "optPa"), Qt::Key_Down);
  EXPECT_TRUE(Option(window, "optUsa")->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), Option(window, "optUsa"));
  // Checked from code, without a click or a focus change, yet Tab must now enter this group here
  // and no longer at optSruthi_2.
  Option(window, "optSruthi_4")->setChecked(true);
  EXPECT_EQ(TabStopsAtOptions(window),
            (std::vector<QWidget*>{Option(window, "optSruthi_4"), Option(window, "optVeena"),
                                   Option(window, "optSruthiOff"), Option(window, "optUsa")}));
}

TEST_F(TuneWindowTest, ClosingTellsTheOwnerAndCannotBeRefused) {
  window.show();
  int told = 0;
  QObject::connect(&window, &TuneWindow::unloading, [&] { ++told; });
  // close() returns false when the window ignores the close event, so true means it was accepted.
  // The window is a member of the fixture and still exists afterwards, which lets the test ask
  // whether it is visible.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace nadavex
