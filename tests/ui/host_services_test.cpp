// The Qt host services: real message boxes, the pointer, the event pump that
// sleeps until an event or a device wake-up.
#include "ui/qt_host_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <thread>

#include "ui/message_box.h"

namespace nadavex {
namespace {

// What the box on screen looked like when it was up; it is then closed.
struct SeenBox {
  QString title;
  QString text;
  // The defaults of icon and pointer are values that no test here expects, so a box that was never
  // seen cannot pass for a right one.
  QMessageBox::Icon icon = QMessageBox::Warning;
  int buttons = 0;
  QString buttonText;
  bool applicationModal = false;
  Qt::CursorShape pointer = Qt::BlankCursor;
};

// The timer is set before show() because show() blocks in the box's own event loop. The timer
// fires inside that loop, copies what is on screen and clicks the first button, which ends the
// loop and lets show() return. `show` must therefore block until its box closes, as the timer
// writes into the local `seen`.
SeenBox ShowAndLook(const std::function<void()>& show) {
  SeenBox seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
    if (!box->buttons().isEmpty()) seen.buttonText = box->buttons().front()->text();
    seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
    // Without an override cursor Qt returns null, and pointer keeps its default.
    if (QApplication::overrideCursor()) seen.pointer = QApplication::overrideCursor()->shape();
    box->buttons().front()->click();
  });
  show();
  return seen;
}

TEST(MessageBox, IsModalWithOneOkButtonNoIconAndTheProgramsTitle) {
  QtHostServices host(&ShowModalMessage);
  const SeenBox seen = ShowAndLook([&] { host.ShowMessage("File vnm16a.tbn not found", ""); });
  EXPECT_EQ(seen.title, "Nadavex");
  EXPECT_EQ(seen.text, "File vnm16a.tbn not found");
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, 1);
  // A platform or style may put a mnemonic mark in the button's text, so it is removed before
  // comparing.
  EXPECT_EQ(QString(seen.buttonText).remove(QLatin1Char('&')), "OK");
  EXPECT_TRUE(seen.applicationModal);
}

TEST(MessageBox, KeepsAGivenTitleAndShowsTheLibrarysBoxes) {
  // Called directly, not through the host, so the title arrives without the host's replacement of
  // an empty one.
  EXPECT_EQ(ShowAndLook([] { ShowModalMessage("Invalid Instrument Num 7", "INITPLBN"); }).title,
            "INITPLBN");
  const SeenBox library = ShowAndLook([] { ShowLibraryMessage("numtb 9", "Table Err"); });
  EXPECT_EQ(library.title, "Table Err");
  EXPECT_EQ(library.text, "numtb 9");
  // The library's own titles stand as they are, even empty or one blank.
  EXPECT_EQ(ShowAndLook([] { ShowLibraryMessage("numtb 1", ""); }).title, "");
  EXPECT_EQ(ShowAndLook([] { ShowLibraryMessage("SrFile Err,", " "); }).title, " ");
  // Null pointers from the library have to be taken as empty texts.
  EXPECT_EQ(ShowAndLook([] { ShowLibraryMessage(nullptr, nullptr); }).title, "");
}

TEST(MessageBox, ShowsTheArrowOverABusyPointerAndRestoresIt) {
  QtHostServices host(&ShowModalMessage);
  host.ShowBusyPointer();
  const SeenBox seen = ShowAndLook([&] { host.ShowMessage("Sound Device error", ""); });
  EXPECT_EQ(seen.pointer, Qt::ArrowCursor);
  // Stops the test if the busy pointer is gone, as the next line dereferences it.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.ShowArrowPointer();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Qt keeps override cursors on a stack, where two sets need two restores. The host must hide this:
// one ShowArrowPointer ends two ShowBusyPointer calls, and another one changes nothing.
TEST(HostServices, PointerIsAStateNotAStack) {
  QtHostServices host([](const std::string&, const std::string&) {});
  host.ShowBusyPointer();
  host.ShowBusyPointer();
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.ShowArrowPointer();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  host.ShowArrowPointer();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(HostServices, EmptyTitleBecomesTheProgramsName) {
  std::string title;
  // Catches the title in place of showing a box, so no event loop is needed.
  QtHostServices host([&](const std::string&, const std::string& t) { title = t; });
  host.ShowMessage("x", "");
  EXPECT_EQ(title, "Nadavex");
  host.ShowMessage("x", "INITPLBIN");
  EXPECT_EQ(title, "INITPLBIN");
}

TEST(HostServices, WaitReturnsOnAWakeUpFromAnotherThread) {
  QtHostServices host([](const std::string&, const std::string&) {});
  QCoreApplication::processEvents();  // nothing pending from earlier tests
  // The delay gives the main thread time to be asleep in WaitForEvents when the wake-up comes.
  std::thread device([&host] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host.WakeUp();
  });
  const auto start = std::chrono::steady_clock::now();
  host.WaitForEvents();
  const auto waited = std::chrono::steady_clock::now() - start;
  device.join();
  // The clock starts after the thread does, so part of its 50 ms may already have passed; 40
  // leaves room for that.
  EXPECT_GE(waited, std::chrono::milliseconds(40));
}

TEST(HostServices, WakeUpBeforeTheWaitIsNotLost) {
  QtHostServices host([](const std::string&, const std::string&) {});
  QCoreApplication::processEvents();
  std::thread device([&host] { host.WakeUp(); });
  // Joining first makes certain that WakeUp has finished before the wait begins.
  device.join();
  host.WaitForEvents();  // would sleep for ever if the wake-up were lost
  SUCCEED();
}

TEST(HostServices, WaitDispatchesTheEventThatWokeIt) {
  QtHostServices host([](const std::string&, const std::string&) {});
  bool fired = false;
  // A wait may return for some other event before the 10 ms are over, so the loop waits again
  // until the timer's own handler has run.
  QTimer::singleShot(10, [&fired] { fired = true; });
  while (!fired) host.WaitForEvents();
  EXPECT_TRUE(fired);
}

TEST(HostServices, QuittingEndsEveryWaitAtOnce) {
  QtHostServices host([](const std::string&, const std::string&) {});
  EXPECT_FALSE(host.IsQuitting());
  host.SetQuitting();
  EXPECT_TRUE(host.IsQuitting());
  // Nothing is posted to end these waits. The second one shows that quitting is a lasting state,
  // not a single wake-up used up by the first.
  host.WaitForEvents();
  host.WaitForEvents();
  SUCCEED();
}

}  // namespace
}  // namespace nadavex
