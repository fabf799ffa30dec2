#include "help_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "help_text_box.h"

namespace nadavex {
namespace {

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.showText("First line\r\nSecond line\r\n");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.txtHelp->setFocus();
  }
  void Select(int from, int to) {
    QTextCursor cursor = window.txtHelp->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    window.txtHelp->setTextCursor(cursor);
  }
  QString Text() const { return window.txtHelp->toPlainText(); }

  HelpWindow window;
};

TEST_F(HelpWindowTest, HasItsCaptionSizeMenuAndTextBox) {
  EXPECT_EQ(window.windowTitle(), "Nadavex Help");
  EXPECT_EQ(window.centralWidget(), window.txtHelp);
  EXPECT_EQ(window.txtHelp->size(), QSize(630, 340));
  // The client area sits at its place on the screen, inside whatever frame.
  EXPECT_EQ(window.txtHelp->mapToGlobal(QPoint(0, 0)), QPoint(99, 121));
  EXPECT_EQ(window.txtHelp->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(window.txtHelp->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_TRUE(window.txtHelp->font().bold());
  EXPECT_DOUBLE_EQ(window.txtHelp->font().pointSizeF(), 9.75);
  const QList<QAction*> menu = window.menuBar()->actions();
  ASSERT_EQ(menu.size(), 1);
  EXPECT_EQ(menu[0], window.mnuClose);
  EXPECT_EQ(menu[0]->text(), "&Close");
}

TEST_F(HelpWindowTest, ShowsCrLfLinesAsLines) {
  EXPECT_EQ(Text(), "First line\nSecond line\n");
}

TEST_F(HelpWindowTest, TypingBackspaceAndPasteChangeNothing) {
  QApplication::clipboard()->setText("pasted");
  Select(5, 5);
  QTest::keyClicks(window.txtHelp, "xyz");
  QTest::keyClick(window.txtHelp, Qt::Key_Backspace);
  QTest::keyClick(window.txtHelp, Qt::Key_Delete);
  QTest::keyClick(window.txtHelp, Qt::Key_Return);
  QTest::keyClick(window.txtHelp, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(window.txtHelp, Qt::Key_Insert, Qt::ShiftModifier);
  Select(0, 5);
  QTest::keyClick(window.txtHelp, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(), "First line\nSecond line\n");
}

struct CopyKey {
  const char* name;
  Qt::KeyboardModifiers modifiers;
};

class HelpCopyKeys : public HelpWindowTest, public ::testing::WithParamInterface<CopyKey> {};

TEST_P(HelpCopyKeys, CopyTheSelection) {
  QApplication::clipboard()->setText("old");
  Select(6, 17);  // "line\nSecond"
  QTest::keyClick(window.txtHelp, Qt::Key_C, GetParam().modifiers);
  EXPECT_EQ(QApplication::clipboard()->text(), "line\nSecond");
}

TEST_P(HelpCopyKeys, CopyAnEmptyTextWhenNothingIsSelected) {
  QApplication::clipboard()->setText("old");
  Select(3, 3);
  QTest::keyClick(window.txtHelp, Qt::Key_C, GetParam().modifiers);
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpCopyKeys,
    ::testing::Values(CopyKey{"Ctrl", Qt::ControlModifier},
                      CopyKey{"CtrlShift", Qt::ControlModifier | Qt::ShiftModifier},
                      CopyKey{"CtrlAlt", Qt::ControlModifier | Qt::AltModifier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpWindowTest, CWithoutCtrlCopiesNothing) {
  QApplication::clipboard()->setText("old");
  Select(0, 5);
  QTest::keyClick(window.txtHelp, Qt::Key_C);
  QTest::keyClick(window.txtHelp, Qt::Key_C, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "old");
}

TEST_F(HelpWindowTest, CloseItemUnloadsAndTheNextTextLoadsAfresh) {
  window.move(400, 400);
  window.mnuClose->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.isLoaded());
  EXPECT_EQ(Text(), "");

  window.showText("Again");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(Text(), "Again");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.txtHelp->mapToGlobal(QPoint(0, 0)), QPoint(99, 121));
  EXPECT_EQ(window.txtHelp->size(), QSize(630, 340));
}

class HelpCloseKeys : public HelpWindowTest,
                      public ::testing::WithParamInterface<QKeyCombination> {};

TEST_P(HelpCloseKeys, CloseTheWindowFromItsTextBox) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.txtHelp, GetParam().key(), GetParam().keyboardModifiers());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.isLoaded());
  EXPECT_EQ(Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpCloseKeys,
                         ::testing::Values(QKeyCombination(Qt::Key_Escape),
                                           QKeyCombination(Qt::ControlModifier, Qt::Key_W)),
                         [](const auto& info) {
                           return info.param.key() == Qt::Key_Escape ? std::string("Esc")
                                                                     : std::string("CtrlW");
                         });

TEST_F(HelpWindowTest, ReadOnlyBoxDrawsNoCaretButTheKeyboardStillSelects) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.txtHelp->hasFocus());
  // The caret after "First line" would be drawn on the empty ground there.
  Select(10, 10);
  const QRect caret = window.txtHelp->cursorRect();
  const QImage shown = window.txtHelp->viewport()->grab().toImage();
  const QColor ground = window.txtHelp->palette().color(QPalette::Base);
  for (int y = caret.top(); y <= caret.bottom(); ++y) {
    for (int x = caret.left(); x <= caret.left() + 1; ++x) {
      ASSERT_EQ(shown.pixelColor(x, y), ground) << x << "," << y;
    }
  }
  QTest::keyClick(window.txtHelp, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(window.txtHelp->selectionText(), "e");
}

TEST_F(HelpWindowTest, CloseBoxUnloadsToo) {
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isLoaded());
  EXPECT_EQ(Text(), "");
}

TEST_F(HelpWindowTest, ParagraphWrapsToTheBoxAndReflowsWhenTheWindowIsResized) {
  std::string paragraph;
  for (int i = 0; i < 60; ++i) paragraph += "tambura ";
  window.showText(paragraph + "\r\nNext");
  auto lines = [this] { return window.txtHelp->document()->firstBlock().layout()->lineCount(); };
  const int wide = lines();
  EXPECT_GT(wide, 1);
  window.resize(window.width() / 2, window.height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return lines() > wide; }, 2000)) << wide << " " << lines();
}

TEST_F(HelpWindowTest, NewTextReplacesTheShownOneAndStartsAtTheTop) {
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "line\r\n";
  window.showText(longText);
  window.txtHelp->verticalScrollBar()->setValue(window.txtHelp->verticalScrollBar()->maximum());
  window.showText("Short");
  EXPECT_EQ(Text(), "Short");
  EXPECT_EQ(window.txtHelp->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(window.isLoaded());
}

}  // namespace
}  // namespace nadavex
