#include "tune_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "raw_text_label.h"

namespace nadavex {
namespace {

int px(int twips) {
  return static_cast<int>(std::lround(twips / 15.0));
}

// Every control of the main window with its container, caption and place in
// twips, as the window's layout gives them.
struct ControlRow {
  const char* name;
  const char* container;
  const char* caption;  // nullptr: no caption to compare
  int left, top, width, height;
};

const ControlRow kLayout[] = {
    {"cmdPlayTamb", "frmTuneClient", "Play Tambura", 4125, 6225, 1440, 240},
    {"fraSruthi", "frmTuneClient", "BackGround Thamboora", 1980, 1260, 2235, 1455},
    {"optsruthiHalf", "fraSruthi", "Medium Vol", 180, 660, 1455, 195},
    {"optSruthiOff", "fraSruthi", "Off", 180, 960, 1215, 315},
    {"optSruthiOn", "fraSruthi", "High Vol.", 180, 300, 1215, 255},
    {"fraChooseSruthi", "frmTuneClient", "Choose the Sruthi", 0, 60, 1890, 2655},
    {"optSruthi_4", "fraChooseSruthi", "G (5 kattai)", 300, 1800, 1410, 240},
    {"optSruthi_3", "fraChooseSruthi", "F (4 kattai)", 300, 1440, 1410, 240},
    {"optSruthi_2", "fraChooseSruthi", "E (3 katai)", 300, 1080, 1350, 240},
    {"optSruthi_1", "fraChooseSruthi", "D (2 kattai)", 300, 720, 1410, 240},
    {"optSruthi_0", "fraChooseSruthi", "C (1 kattai)", 300, 360, 1410, 240},
    {"cmdThaara", "frmTuneClient", "Play &Thaara SA", 7200, 60, 1695, 375},
    {"cmdNote", "frmTuneClient", "Play &Tuned Note", 5400, 60, 1755, 375},
    {"cmdSa", "frmTuneClient", "&Play Sa", 4380, 60, 885, 375},
    {"Frame1", "frmTuneClient", "Choose Note for Tuning", 60, 3840, 3300, 1935},
    {"optGa", "Frame1", "Anthara Gaandhaaram (r.f 5/4)", 120, 360, 3120, 255},
    {"optUsa", "Frame1", "Thaara Shadjam (r.f.2)", 120, 1440, 2295, 255},
    {"optMa", "Frame1", "Suddha Madhyamam (r.f 4/3)", 120, 720, 3075, 255},
    {"optPa", "Frame1", "Panchamam (r.f 3/2)", 120, 1080, 3030, 255},
    {"Frame2", "frmTuneClient", "Up (Increase Pitch) by range", 4500, 1800, 4095, 855},
    {"cmdUS", "Frame2", "&Small", 2760, 360, 855, 255},
    {"cmdUM", "Frame2", "&Medium", 1680, 360, 855, 255},
    {"cmdUL", "Frame2", "&Large", 600, 360, 855, 255},
    {"imgUpL", "Frame2", nullptr, 120, 280, 375, 375},
    {"Frame3", "frmTuneClient", "Down (Decrease Pitch) by range", 4500, 2760, 4095, 855},
    {"cmdDL", "Frame3", "&Large", 600, 360, 855, 255},
    {"cmdDM", "Frame3", "&Medium", 1680, 360, 855, 255},
    {"cmdDS", "Frame3", "&Small", 2760, 360, 855, 255},
    {"imgDnL", "Frame3", nullptr, 120, 280, 375, 375},
    {"cmdCorrect", "frmTuneClient", "Play the (correct) &Chosen Note", 5040, 3720, 3015, 375},
    {"frmInstru", "frmTuneClient", "Select Instrument", 1980, 120, 2235, 1035},
    {"optVeena", "frmInstru", "Veena", 120, 675, 975, 255},
    {"optFlute", "frmInstru", "Flute", 120, 300, 1455, 255},
    {"cmdShow", "frmTuneClient", "&Result - Click to Show Frequencies", 3660, 4440, 1515, 795},
    {"Label4", "frmTuneClient", "Frequency", 120, 6180, 1275, 195},
    {"lblCNoteName", "frmTuneClient", "pa", 1500, 5880, 615, 255},
    {"Label3", "frmTuneClient", "Required Note", 120, 5880, 1335, 255},
    {"Label1", "frmTuneClient", "Selected sa Freq.", 60, 3240, 1575, 255},
    {"lblcFreq", "frmTuneClient", "247.2", 1440, 6180, 975, 195},
    {"lblNoteFr", "frmTuneClient", "", 3840, 5520, 855, 255},
    {"lblSruthi", "frmTuneClient", " 164.8 hz", 1800, 3240, 915, 255},
    {"lblShow", "frmTuneClient", "", 5160, 4440, 3030, 1575},
    {"Label2", "frmTuneClient",
     "To start with the tuned note will be at sa pitch. Tune the Note by clicking on the buttons "
     "below.  To start all over again, click on the required sruthi on the left",
     4920, 600, 3255, 975},
};

QString captionOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return QStringLiteral("<no caption>");
}

class TuneWindowTest : public ::testing::Test {
 protected:
  TuneWindow window;
};

TEST_F(TuneWindowTest, EveryControlHasItsCaptionContainerAndPlace) {
  for (const ControlRow& row : kLayout) {
    SCOPED_TRACE(row.name);
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(row.container));
    EXPECT_EQ(widget->geometry(), QRect(px(row.left), px(row.top), px(row.width), px(row.height)));
    if (row.caption) {
      EXPECT_EQ(captionOf(widget), QString::fromUtf8(row.caption));
    }
  }
}

TEST_F(TuneWindowTest, ClientAreaBelowTheMenuHasItsSizePlaceAndTheWindowItsCaption) {
  EXPECT_EQ(window.windowTitle(), "Nadavex");
  EXPECT_EQ(window.centralWidget()->size(), QSize(px(9345), px(6690)));
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_GE(window.centralWidget()->y(), window.menuBar()->height());
  EXPECT_EQ(window.centralWidget()->size(), QSize(623, 446));
  // The client area itself sits at its place on the screen, whatever frame
  // the window gets (the offscreen platform gives it a frame too).
  ASSERT_GT(window.frameGeometry().width(), window.width());
  EXPECT_EQ(window.centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(px(1680), px(2175)));
}

TEST_F(TuneWindowTest, StartsWithSruthiEVeenaPaAndDroneOff) {
  EXPECT_TRUE(window.optSruthi[2]->isChecked());
  EXPECT_TRUE(window.optVeena->isChecked());
  EXPECT_TRUE(window.optPa->isChecked());
  EXPECT_TRUE(window.optSruthiOff->isChecked());
  EXPECT_EQ(window.lblSruthi->rawText(), " 164.8 hz");
  EXPECT_EQ(window.lblcFreq->rawText(), "247.2");
  EXPECT_EQ(window.lblCNoteName->rawText(), "pa");
  EXPECT_EQ(window.lblShow->rawText(), "");
  EXPECT_TRUE(window.lblNoteFr->isHidden());
}

TEST_F(TuneWindowTest, OptionsOfOneFrameFormOneGroup) {
  window.show();
  QTest::mouseClick(window.optsruthiHalf, Qt::LeftButton);
  EXPECT_TRUE(window.optsruthiHalf->isChecked());
  EXPECT_FALSE(window.optSruthiOff->isChecked());
  // Other frames keep their choice.
  EXPECT_TRUE(window.optSruthi[2]->isChecked());
  EXPECT_TRUE(window.optVeena->isChecked());
  EXPECT_TRUE(window.optPa->isChecked());

  QTest::mouseClick(window.optGa, Qt::LeftButton);
  EXPECT_TRUE(window.optGa->isChecked());
  EXPECT_FALSE(window.optPa->isChecked());
  EXPECT_TRUE(window.optsruthiHalf->isChecked());
}

TEST_F(TuneWindowTest, SruthiArrayReportsTheElementIndex) {
  window.show();
  std::vector<int> clicked;
  QObject::connect(window.optSruthiGroup, &QButtonGroup::idClicked,
                   [&](int index) { clicked.push_back(index); });
  QTest::mouseClick(window.optSruthi[4], Qt::LeftButton);
  QTest::mouseClick(window.optSruthi[0], Qt::LeftButton);
  // Clicking the chosen one again is a click too.
  QTest::mouseClick(window.optSruthi[0], Qt::LeftButton);
  EXPECT_EQ(clicked, (std::vector<int>{4, 0, 0}));
}

TEST_F(TuneWindowTest, ColoursOfFramesButtonsAndLabels) {
  auto background = [](QWidget* w) { return w->palette().color(QPalette::Window); };
  EXPECT_EQ(background(window.centralWidget()), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(background(window.fraSruthi), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(background(window.optsruthiHalf), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(background(window.fraChooseSruthi), QColor(0xFF, 0xE0, 0xC0));
  EXPECT_EQ(background(window.optSruthi[3]), QColor(0xFF, 0xE0, 0xC0));
  EXPECT_EQ(background(window.frmInstru), QColor(0xC0, 0xFF, 0xFF));
  EXPECT_EQ(background(window.Frame1), QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(window.cmdShow->palette().color(QPalette::Button), QColor(0xC0, 0xFF, 0xFF));
  EXPECT_EQ(window.cmdSa->palette().color(QPalette::Button),
            QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(background(window.lblShow), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(window.lblShow->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(window.lblShow->frameShape(), QFrame::Box);
  EXPECT_EQ(background(window.Label2), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(window.Label2->frameShape(), QFrame::Box);
  for (QWidget* filled :
       {static_cast<QWidget*>(window.fraSruthi), static_cast<QWidget*>(window.Frame1),
        static_cast<QWidget*>(window.lblShow), static_cast<QWidget*>(window.Label2)}) {
    EXPECT_TRUE(filled->autoFillBackground()) << filled->objectName().toStdString();
  }
}

TEST_F(TuneWindowTest, EveryControlUsesTheBoldWindowFont) {
  for (QWidget* widget : window.centralWidget()->findChildren<QWidget*>()) {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_TRUE(widget->font().bold());
    EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), 8.25);
  }
}

TEST_F(TuneWindowTest, LabelsWrapAndPicturesAreStretched) {
  EXPECT_TRUE(window.Label2->wordWrap());
  EXPECT_TRUE(window.lblShow->wordWrap());
  EXPECT_TRUE(window.imgUpL->hasScaledContents());
  EXPECT_TRUE(window.imgDnL->hasScaledContents());
  EXPECT_EQ(window.imgUpL->pixmap().size(), QSize(32, 32));
}

TEST_F(TuneWindowTest, ResultLabelKeepsItsCharactersAndShowsOneBreakPerPair) {
  const std::string result =
      "FrequenciesSa   164.8\n\rTuned note  247.2\n\r\r\nError is less than Just Noticable "
      "Difference at this range";
  window.lblShow->setRawText(result);
  EXPECT_EQ(window.lblShow->rawText(), result);
  EXPECT_EQ(window.lblShow->property("rawText").toString().toStdString(), result);
  EXPECT_FALSE(window.lblShow->text().contains(QLatin1Char('\r')));
  EXPECT_EQ(window.lblShow->text(),
            "FrequenciesSa   164.8\nTuned note  247.2\n\nError is less than Just Noticable "
            "Difference at this range");
}

TEST_F(TuneWindowTest, MenuBarHoldsExitAndHelpWithItsTwoItems) {
  const QList<QAction*> top = window.menuBar()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0], window.mnuExit);
  EXPECT_EQ(top[0]->text(), "E&xit");
  EXPECT_EQ(top[1]->text(), "&Help");
  ASSERT_NE(top[1]->menu(), nullptr);
  const QList<QAction*> help = top[1]->menu()->actions();
  ASSERT_EQ(help.size(), 2);
  EXPECT_EQ(help[0], window.mnuUse);
  EXPECT_EQ(help[0]->text(), "&Using Nadavex");
  EXPECT_EQ(help[1], window.mnuAbout);
  EXPECT_EQ(help[1]->text(), "&About");
}

TEST_F(TuneWindowTest, AccessKeyClicksItsButton) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  int clicks = 0;
  QObject::connect(window.cmdCorrect, &QPushButton::clicked, [&] { ++clicks; });
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  // An access key presses the button visibly, then clicks it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }));
}

TEST_F(TuneWindowTest, SharedAccessKeyMovesFocusBetweenItsButtonsWithoutClicking) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  int clicks = 0;
  for (QPushButton* button : {window.cmdUL, window.cmdDL}) {
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  }
  QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
  const QWidget* first = QApplication::focusWidget();
  QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
  const QWidget* second = QApplication::focusWidget();
  EXPECT_TRUE((first == window.cmdUL && second == window.cmdDL) ||
              (first == window.cmdDL && second == window.cmdUL));
  QTest::qWait(200);
  EXPECT_EQ(clicks, 0);
}

// The options Tab stops at, in order, going once round the window.
std::vector<QWidget*> tabStopsAtOptions(TuneWindow& window) {
  std::vector<QWidget*> stops;
  window.cmdPlayTamb->setFocus();
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    if (focus == window.cmdPlayTamb) break;
    if (qobject_cast<QRadioButton*>(focus)) stops.push_back(focus);
  }
  return stops;
}

TEST_F(TuneWindowTest, TabEntersEachGroupOnItsChosenOptionAndArrowsMoveTheChoice) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(tabStopsAtOptions(window), (std::vector<QWidget*>{window.optSruthi[2], window.optVeena,
                                                              window.optSruthiOff, window.optPa}));

  // Down from pa chooses the option below it; Tab then comes back to it.
  window.optPa->setFocus();
  QTest::keyClick(window.optPa, Qt::Key_Down);
  EXPECT_TRUE(window.optUsa->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), window.optUsa);
  window.optSruthi[4]->setChecked(true);
  EXPECT_EQ(tabStopsAtOptions(window), (std::vector<QWidget*>{window.optSruthi[4], window.optVeena,
                                                              window.optSruthiOff, window.optUsa}));
}

TEST_F(TuneWindowTest, ClosingTellsTheOwnerAndCannotBeRefused) {
  window.show();
  int told = 0;
  QObject::connect(&window, &TuneWindow::unloading, [&] { ++told; });
  EXPECT_TRUE(window.close());
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace nadavex
