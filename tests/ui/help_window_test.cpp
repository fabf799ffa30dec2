/*
 * Drives a real HelpWindow with simulated keys, menu actions and resizes, and checks its text,
 * clipboard and place on the screen. showText loads and shows the window; the Close item, the
 * closing keys and the close box each unload it, which clears the text and makes isLoaded false.
 * The window must be exposed before its place is measured, and active before its closing keys are
 * tried.
 */
#include "ui/help_window.h"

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

#include "ui/help_text_box.h"
#include "window_controls.h"

namespace nadavex {
namespace {

class HelpWindowTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes Google Test skip the test body, so no test runs against a window
  // that never appeared.
  void SetUp() override {
    window.showText("First line\r\nSecond line\r\n");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TextBox()->setFocus();
  }
  // Puts the anchor at `from` and the caret at `to`; equal values give a bare caret without a
  // selection. Positions count characters, with a line break as one.
  void Select(int from, int to) {
    QTextCursor cursor = TextBox()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    TextBox()->setTextCursor(cursor);
  }
  HelpTextBox* TextBox() const { return ControlNamed<HelpTextBox>(window, "txtHelp"); }
  QString Text() const { return TextBox()->toPlainText(); }

  HelpWindow window;
};

TEST_F(HelpWindowTest, HasItsCaptionSizeMenuAndTextBox) {
  EXPECT_EQ(window.windowTitle(), "Nadavex Help");
  EXPECT_EQ(window.centralWidget(), TextBox());
  EXPECT_EQ(TextBox()->size(), QSize(630, 340));
  // The client area sits at its place on the screen, inside whatever frame.
  EXPECT_EQ(TextBox()->mapToGlobal(QPoint(0, 0)), QPoint(99, 121));
  EXPECT_EQ(TextBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(TextBox()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_TRUE(TextBox()->font().bold());
  EXPECT_DOUBLE_EQ(TextBox()->font().pointSizeF(), 9.75);
  const QList<QAction*> menu = window.menuBar()->actions();
  // Must stop the test on failure, since menu[0] is read next.
  ASSERT_EQ(menu.size(), 1);
  EXPECT_EQ(menu[0], Action(window, "mnuClose"));
  EXPECT_EQ(menu[0]->text(), "&Close");
}

TEST_F(HelpWindowTest, ShowsCrLfLinesAsLines) {
  // Each CR LF pair has to become one break; two breaks would show a blank line between the lines.
  EXPECT_EQ(Text(), "First line\nSecond line\n");
}

TEST_F(HelpWindowTest, TypingBackspaceAndPasteChangeNothing) {
  // With text on the clipboard, a paste that got through would show.
  QApplication::clipboard()->setText("pasted");
  // The caret stands between "First" and the blank, so both Backspace and Delete have a character
  // they could remove.
  Select(5, 5);
  QTest::keyClicks(TextBox(), "xyz");
  QTest::keyClick(TextBox(), Qt::Key_Backspace);
  QTest::keyClick(TextBox(), Qt::Key_Delete);
  QTest::keyClick(TextBox(), Qt::Key_Return);
  QTest::keyClick(TextBox(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(TextBox(), Qt::Key_Insert, Qt::ShiftModifier);
  // Cutting acts on a selection, so one is needed for Ctrl+X to have something to take.
  Select(0, 5);
  QTest::keyClick(TextBox(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(), "First line\nSecond line\n");
}

struct CopyKey {
  const char* name;
  Qt::KeyboardModifiers modifiers;
};

// HelpWindowTest is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class HelpCopyKeys : public HelpWindowTest, public ::testing::WithParamInterface<CopyKey> {};

TEST_P(HelpCopyKeys, CopyTheSelection) {
  QApplication::clipboard()->setText("old");
  // "First line" fills positions 0 to 9 and its break is 10, so 6 to 17 takes "line", the break
  // and the six letters of "Second".
  Select(6, 17);  // "line\nSecond"
  QTest::keyClick(TextBox(), Qt::Key_C, GetParam().modifiers);
  EXPECT_EQ(QApplication::clipboard()->text(), "line\nSecond");
}

// Qt's own text boxes leave the clipboard alone when nothing is selected. Here the copy still
// happens and replaces "old" with an empty text.
TEST_P(HelpCopyKeys, CopyAnEmptyTextWhenNothingIsSelected) {
  QApplication::clipboard()->setText("old");
  Select(3, 3);
  QTest::keyClick(TextBox(), Qt::Key_C, GetParam().modifiers);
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
  QTest::keyClick(TextBox(), Qt::Key_C);
  QTest::keyClick(TextBox(), Qt::Key_C, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "old");
}

TEST_F(HelpWindowTest, CloseItemUnloadsAndTheNextTextLoadsAfresh) {
  // Moves the window off its starting place, so that the position check after the second showText
  // proves it was placed again.
  window.move(400, 400);
  Action(window, "mnuClose")->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.isLoaded());
  EXPECT_EQ(Text(), "");

  window.showText("Again");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(Text(), "Again");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(TextBox()->mapToGlobal(QPoint(0, 0)), QPoint(99, 121));
  EXPECT_EQ(TextBox()->size(), QSize(630, 340));
}

class HelpCloseKeys : public HelpWindowTest,
                      public ::testing::WithParamInterface<QKeyCombination> {};

TEST_P(HelpCloseKeys, CloseTheWindowFromItsTextBox) {
  // Qt delivers window shortcuts only in the active window, so the key is sent after activation
  // has been confirmed.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(TextBox(), GetParam().key(), GetParam().keyboardModifiers());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.isLoaded());
  EXPECT_EQ(Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpCloseKeys,
                         ::testing::Values(QKeyCombination(Qt::Key_Escape),
                                           QKeyCombination(Qt::ControlModifier, Qt::Key_W)),
                         [](const auto& info) {
                           // Every key but Escape is named CtrlW, so a further key needs its own
                           // name here: test names must not repeat.
                           return info.param.key() == Qt::Key_Escape ? std::string("Esc")
                                                                     : std::string("CtrlW");
                         });

TEST_F(HelpWindowTest, ReadOnlyBoxDrawsNoCaretButTheKeyboardStillSelects) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // A text box without focus draws no caret anyway, so without this check the pixel comparison
  // could pass for the wrong reason.
  ASSERT_TRUE(TextBox()->hasFocus());
  // The caret after "First line" would be drawn on the empty ground there.
  Select(10, 10);
  // cursorRect is in viewport coordinates, which is why the viewport is grabbed and not the whole
  // box.
  const QRect caret = TextBox()->cursorRect();
  const QImage shown = TextBox()->viewport()->grab().toImage();
  const QColor ground = TextBox()->palette().color(QPalette::Base);
  for (int y = caret.top(); y <= caret.bottom(); ++y) {
    for (int x = caret.left(); x <= caret.left() + 1; ++x) {
      ASSERT_EQ(shown.pixelColor(x, y), ground) << x << "," << y;
    }
  }
  // Shift+Left extends the selection from position 10 back to 9, which takes the last letter of
  // "First line".
  QTest::keyClick(TextBox(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(TextBox()->selectionText(), "e");
}

TEST_F(HelpWindowTest, CloseBoxUnloadsToo) {
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isLoaded());
  EXPECT_EQ(Text(), "");
}

TEST_F(HelpWindowTest, ParagraphWrapsToTheBoxAndReflowsWhenTheWindowIsResized) {
  std::string paragraph;
  // Gives 60 times 8, or 480 characters without a line break, so only wrapping can spread them
  // over several lines.
  for (int i = 0; i < 60; ++i) paragraph += "tambura ";
  window.showText(paragraph + "\r\nNext");
  // Counts the laid-out lines of the first paragraph only; "Next" is a block of its own and does
  // not add to the count.
  auto lines = [this] { return TextBox()->document()->firstBlock().layout()->lineCount(); };
  const int wide = lines();
  EXPECT_GT(wide, 1);
  window.resize(window.width() / 2, window.height());
  // The new layout may come only after events are processed, so this polls for up to two seconds
  // for more lines than before.
  EXPECT_TRUE(QTest::qWaitFor([&] { return lines() > wide; }, 2000)) << wide << " " << lines();
}

TEST_F(HelpWindowTest, NewTextReplacesTheShownOneAndStartsAtTheTop) {
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "line\r\n";
  window.showText(longText);
  // Scrolls to the end first, so that the zero expected below is a change and not the starting
  // value.
  TextBox()->verticalScrollBar()->setValue(TextBox()->verticalScrollBar()->maximum());
  window.showText("Short");
  EXPECT_EQ(Text(), "Short");
  EXPECT_EQ(TextBox()->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(window.isLoaded());
}

}  // namespace
}  // namespace nadavex
