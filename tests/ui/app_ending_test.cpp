// Exit and closing the main window, also from inside the wait of a play:
// the sound stops, the buffers go, and the event loop ends with status 0.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app_fixture.h"
#include "practice/history/sqlite_history.h"

namespace nadavex {
namespace {

class AppEndingTest : public AppFixture {
 protected:
  void SetUp() override {
    startApp();
    ASSERT_TRUE(started);
  }
  // Runs the program's event loop with `first` as its first event; the
  // loop's exit status.
  int RunEventLoop(std::function<void()> first) {
    QTimer::singleShot(0, std::move(first));
    // A program that does not end would hang the test: give up after 10 s.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    return QApplication::exec();
  }
  // Runs the event loop to the program's end by `leave`; every buffer must
  // have been released there exactly once, and the teardown that follows
  // must touch the memory no more.
  void ExpectOneReleaseBy(std::function<void()> leave) {
    EXPECT_EQ(RunEventLoop(std::move(leave)), 0);
    ExpectEachBlockReleasedOnce();
    const std::vector<std::string> atTheEnd = memory.log;
    app.reset();
    EXPECT_EQ(memory.log, atTheEnd) << "the teardown released again";
  }
  void ExpectEachBlockReleasedOnce() const {
    for (const std::string handle : {"1", "2", "3"}) {
      EXPECT_EQ(memory.Count("unlock " + handle), 1u) << "block " << handle;
      EXPECT_EQ(memory.Count("free " + handle), 1u) << "block " << handle;
    }
  }
  bool StoppedAndReleased() const {
    return !device.Playing() && memory.HeldBlocks() == 0 && app->output().MemStatus() == 0 &&
           app->output().DeviceOpen() == 0;
  }
};

TEST_F(AppEndingTest, ExitWhenIdleStopsReleasesAndEnds) {
  Action(app->window(), "mnuAbout")->trigger();
  EXPECT_EQ(RunEventLoop([this] { Action(app->window(), "mnuExit")->trigger(); }), 0);
  EXPECT_TRUE(StoppedAndReleased());
  EXPECT_TRUE(host.IsQuitting());
  EXPECT_FALSE(app->helpWindow().isVisible());
}

TEST_F(AppEndingTest, ExitInsideAPlaysWaitEndsTheWaitAndTheProgram) {
  device.finishOnWrite = false;  // the note plays until it is stopped
  bool playReturned = false;
  const int status = RunEventLoop([&] {
    QTimer::singleShot(20, [this] { Action(app->window(), "mnuExit")->trigger(); });
    Button(app->window(), "cmdSa")->click();
    playReturned = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(playReturned);
  EXPECT_TRUE(StoppedAndReleased());
  // The sound was stopped: the device was reset and closed.
  ASSERT_GE(device.calls.size(), 2u);
  EXPECT_EQ(device.calls[device.calls.size() - 2], "reset");
  EXPECT_EQ(device.calls.back(), "close");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AppEndingTest, ClosingTheMainWindowInsideAPlaysWaitClosesHelpAndEnds) {
  device.finishOnWrite = false;
  Action(app->window(), "mnuUse")->trigger();
  ASSERT_TRUE(app->helpWindow().isVisible());
  bool playReturned = false;
  const int status = RunEventLoop([&] {
    QTimer::singleShot(20, [this] { app->window().close(); });
    Button(app->window(), "cmdPlayTamb")->click();
    playReturned = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(playReturned);
  EXPECT_TRUE(StoppedAndReleased());
  EXPECT_FALSE(app->helpWindow().isVisible());
  EXPECT_FALSE(app->helpWindow().isLoaded());
  EXPECT_FALSE(app->window().isVisible());
}

TEST_F(AppEndingTest, NoPlayAfterTheEndTouchesTheReleasedBuffers) {
  device.finishOnWrite = false;
  const int status = RunEventLoop([&] {
    QTimer::singleShot(20, [this] {
      app->window().close();
      // A click that was already on its way when the window closed.
      Button(app->window(), "cmdNote")->click();
    });
    Button(app->window(), "cmdSa")->click();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(synth.renders.size(), 1u);
  EXPECT_TRUE(StoppedAndReleased());
}

TEST_F(AppEndingTest, ExitReleasesEachBufferOnce) {
  ExpectOneReleaseBy([this] { Action(app->window(), "mnuExit")->trigger(); });
}

TEST_F(AppEndingTest, ClosingTheMainWindowReleasesEachBufferOnce) {
  ExpectOneReleaseBy([this] { app->window().close(); });
}

TEST_F(AppEndingTest, ATeardownWithoutEitherWayOutStillReleasesEachBufferOnce) {
  app.reset();
  ExpectEachBlockReleasedOnce();
}

TEST_F(AppEndingTest, ExitAfterClosingRunsNoSecondShutDown) {
  const int status = RunEventLoop([this] {
    app->window().close();
    Action(app->window(), "mnuExit")->trigger();
  });
  EXPECT_EQ(status, 0);
  // One stop and one release: each of the three blocks unlocked and freed once.
  ExpectEachBlockReleasedOnce();
}

}  // namespace
}  // namespace nadavex

namespace nadavex {
namespace {

// The ear test's history in the test's own folder.
class EarTestEndingTest : public AppEndingTest {
 protected:
  EarTestEndingTest() : previousDataHome_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  ~EarTestEndingTest() override {
    app.reset();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }

 private:
  QByteArray previousDataHome_;
};

TEST_F(EarTestEndingTest, ExitDuringARoundsStepKeepsTheRoundsBeforeAndNothingOfIt) {
  app->earTest().open();
  Button(app->window(), "cmdShow")->click();               // round 1, kept
  Button(app->earTest().panel(), "cmdNewRound")->click();  // round 2 in progress
  device.finishOnWrite = false;                            // its step's note plays until stopped
  const int status = RunEventLoop([this] {
    QTimer::singleShot(20, [this] { Action(app->window(), "mnuExit")->trigger(); });
    Button(app->window(), "cmdUL")->click();
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(StoppedAndReleased());
  EXPECT_FALSE(app->earTest().panel().isVisible());
  const std::string history = (folder.Path() / "data" / "nadavex" / "history.sqlite3").string();
  EXPECT_EQ(ReadHistory(history).rounds.size(), 1u);
}

}  // namespace
}  // namespace nadavex
