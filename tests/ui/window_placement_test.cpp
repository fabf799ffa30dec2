// Where the practice windows open: beside the main window when the screen
// holding it has room, else inside that screen, never off it.
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "app_fixture.h"
#include "ui/ear_test_mode.h"
#include "ui/practice_window.h"

namespace nadavex {
namespace {

// One placement with its answer worked out beforehand. `name` also becomes the name of the test,
// so it must be unique and hold only characters gtest accepts.
struct PlaceCase {
  const char* name;
  QRect area;
  QRect mainFrame;
  QSize size;
  QRect placed;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

// Works on plain rectangles, so a screen layout can be tried without such a screen. The second
// check also catches a mistyped table row whose expected rectangle leaves the area.
TEST_P(Placement, IsBesideTheMainWindowWhenThereIsRoomAndAlwaysInsideTheScreen) {
  const PlaceCase& c = GetParam();
  const QRect placed = PlacedBeside(c.mainFrame, c.size, c.area);
  EXPECT_EQ(placed, c.placed);
  EXPECT_TRUE(c.area.contains(placed));
}

const QRect kMain(112, 120, 627, 480);  // the main window's frame where it opens

// The gap between the windows is 8 pixels: on the large screen 112 + 627 + 8 = 747. Without room
// on the right the left is tried, 800 - 8 - 344 = 448. On the 640 wide screen neither fits (747 +
// 344 is past 640, 112 - 8 - 344 is below 0), so the window sits against the right edge, 640 - 344
// = 296. The top follows the main window's, but is moved down to the area's top (0 becomes 40) or
// up to keep the bottom inside (1080 - 300 = 780).
INSTANTIATE_TEST_SUITE_P(Screens, Placement,
                         ::testing::Values(PlaceCase{"LargeScreenRightOfTheMainWindow",
                                                     {0, 0, 1920, 1080},
                                                     kMain,
                                                     {344, 300},
                                                     {747, 120, 344, 300}},
                                           PlaceCase{"SmallScreenAgainstItsRightEdge",
                                                     {0, 0, 640, 480},
                                                     kMain,
                                                     {344, 300},
                                                     {296, 120, 344, 300}},
                                           PlaceCase{"SmallScreenShrinksALargeWindow",
                                                     {0, 0, 640, 480},
                                                     kMain,
                                                     {764, 650},
                                                     {0, 0, 640, 480}},
                                           PlaceCase{"TaskBarAboveTheArea",
                                                     {0, 40, 640, 440},
                                                     {112, 0, 627, 480},
                                                     {344, 300},
                                                     {296, 40, 344, 300}},
                                           PlaceCase{"NoRoomRightButLeft",
                                                     {0, 0, 1280, 1024},
                                                     {800, 100, 627, 480},
                                                     {344, 300},
                                                     {448, 100, 344, 300}},
                                           PlaceCase{"LowMainWindowKeepsTheBottomInside",
                                                     {0, 0, 1920, 1080},
                                                     {112, 900, 627, 480},
                                                     {344, 300},
                                                     {747, 780, 344, 300}},
                                           PlaceCase{"SecondScreenAtAnOffset",
                                                     {1920, 0, 1280, 1024},
                                                     {2000, 100, 627, 480},
                                                     {344, 300},
                                                     {2635, 100, 344, 300}},
                                           PlaceCase{"ScreenLeftOfThePrimary",
                                                     {-1280, 200, 1280, 1024},
                                                     {-1200, 250, 627, 480},
                                                     {344, 300},
                                                     {-565, 250, 344, 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Overlap is compared by area. The first frame has 528 x 360 pixels on the small screen and 99 x
// 480 on the large one, so the small one wins; at x = 500 only 140 of its 627 columns stay on the
// small one. A frame on no screen gets the first entry, and an empty list a null rectangle.
TEST(ScreenAreaFor, IsTheScreenHoldingMostOfTheMainWindowElseThePrimary) {
  const std::vector<QRect> screens = {{0, 0, 640, 480}, {640, 0, 1920, 1080}};
  EXPECT_EQ(ScreenAreaFor({112, 120, 627, 480}, screens), screens[0]);
  EXPECT_EQ(ScreenAreaFor({500, 100, 627, 480}, screens), screens[1]) << "mostly on the second";
  EXPECT_EQ(ScreenAreaFor({5000, 5000, 627, 480}, screens), screens[0]) << "on none";
  EXPECT_EQ(ScreenAreaFor({0, 0, 10, 10}, {}), QRect());
}

// The whole program on the small screen, the large one beside it.
class PracticeWindowsOnScreens : public AppFixture {
 protected:
  // Set before SetUp starts the program, so that a data folder looked up through this variable
  // lies in the test's own folder.
  PracticeWindowsOnScreens() {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  // The program goes first, while the variable still names the test's folder; only then is the
  // earlier value put back.
  ~PracticeWindowsOnScreens() override {
    app.reset();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }
  // The tests below rest on these exact screen areas, so they are checked before the program
  // starts. A fatal failure here keeps the test body from running.
  void SetUp() override {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    ASSERT_TRUE(areas.contains(small_)) << "the offscreen platform's small screen";
    ASSERT_TRUE(areas.contains(large_)) << "the offscreen platform's large screen";
    startApp();
    ASSERT_TRUE(started);
  }
  TuneWindow& w() { return app->window(); }

  // The two areas share the edge at x = 640 without overlapping, so a frame inside one has no
  // pixel on the other.
  const QRect small_{0, 0, 640, 480};
  const QRect large_{640, 0, 1920, 1080};

 private:
  QByteArray previousDataHome_;
};

TEST_F(PracticeWindowsOnScreens, OnTheSmallScreenThePanelAndHistoryOpenInsideIt) {
  // Guards the premise: the main window must start on the small screen for the checks below to
  // mean anything.
  ASSERT_TRUE(small_.intersects(w().frameGeometry()));
  app->earTest().open();
  EarTestPanel& panel = app->earTest().panel();
  EXPECT_TRUE(small_.contains(panel.frameGeometry())) << panel.frameGeometry().x();

  app->earTest().showHistory();
  HistoryWindow& history = HistoryWindowOf(*app);
  ASSERT_TRUE(history.isVisible());
  EXPECT_TRUE(small_.contains(history.frameGeometry()))
      << history.frameGeometry().width() << "x" << history.frameGeometry().height();
  // The window can be that small: its contents scroll, the buttons stay.
  EXPECT_LE(history.minimumSizeHint().height(), history.height());
  EXPECT_LE(history.minimumSizeHint().width(), history.width());
  // expandedTo takes the larger of each dimension, so equality means the window is at least its
  // minimum size both ways.
  EXPECT_EQ(history.size(), history.size().expandedTo(history.minimumSize()));
  EXPECT_TRUE(history.rect().contains(Button(history, "cmdClose")->geometry()));
}

// The minimum height of 900 exceeds the screen's 480, so the window cannot be shrunk to fit. Its
// top must then stay on the screen and the excess run off the bottom. Sideways it does fit, and
// ends at the right edge: QRect::right() is left + width - 1, here 639.
TEST_F(PracticeWindowsOnScreens, AWindowLargerThanTheScreenStartsAtItsTopLeftCorner) {
  QWidget tall(&w(), Qt::Window);
  tall.setMinimumSize(300, 900);
  tall.resize(300, 900);
  PlacePracticeWindow(tall, w());
  tall.show();
  EXPECT_EQ(tall.frameGeometry().top(), small_.top());
  EXPECT_EQ(tall.frameGeometry().right(), small_.right()) << "against the right edge";
  EXPECT_EQ(tall.height(), 900);
}

// Moves the main window to (740, 100), where the 1920 wide screen leaves room on its right. The
// panel must then start past the main window's last column, with both frames level at the top.
TEST_F(PracticeWindowsOnScreens, OnTheLargeScreenThePanelOpensRightOfTheMainWindow) {
  w().move(large_.topLeft() + QPoint(100, 100));
  ASSERT_TRUE(large_.contains(w().frameGeometry()));
  app->earTest().open();
  const QRect panel = app->earTest().panel().frameGeometry();
  EXPECT_TRUE(large_.contains(panel));
  EXPECT_GT(panel.left(), w().frameGeometry().right());
  EXPECT_EQ(panel.top(), w().frameGeometry().top());
}

}  // namespace
}  // namespace nadavex
