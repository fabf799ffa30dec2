// The Practice menu beside the main window's own menus leaves every access
// key of the window's controls as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "ui/tune_window.h"
#include "window_controls.h"

namespace nadavex {
namespace {

class PracticeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.practiceMenu()->addAction(QStringLiteral("&Sing along…"));
    window.show();
    // Access keys work through the active window, so the tests wait for activation before sending
    // any.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  TuneWindow window;
};

TEST_F(PracticeMenuTest, AltPStillPressesPlaySa) {
  int clicks = 0;
  QObject::connect(Button(window, "cmdSa"), &QPushButton::clicked, [&] { ++clicks; });
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  // A button pressed by its access key is shown down first and clicks a moment later, so the count
  // is awaited.
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }));
  EXPECT_EQ(window.practiceMenu()->isVisible(), false);
}

TEST_F(PracticeMenuTest, ItsAccessKeyIsOneNoControlOfTheWindowUses) {
  EXPECT_EQ(window.practiceMenu()->title(), "Pr&actice");
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    // Case is ignored because "&A" and "&a" give the same access key. A shared key would make
    // Alt+A ambiguous, and the menu might not open.
    EXPECT_FALSE(button->text().contains("&a", Qt::CaseInsensitive))
        << button->objectName().toStdString();
  }
  QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.practiceMenu()->isVisible(); }));
  // An open menu holds the mouse and keyboard, so it is closed before the window goes away.
  window.practiceMenu()->close();
}

}  // namespace
}  // namespace nadavex
