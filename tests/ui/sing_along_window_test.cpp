// The sing-along window on the offscreen platform: over fakes, a sung note
// reaches the trace, the readout and the summary, and the microphone's
// errors leave the drone playing; in the whole program over real libasound
// (the test microphone), the Practice menu opens it at the main window's
// sruthi and target, and a play request of the main window ends the session.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "app_fixture.h"
#include "aubio_pitch_detector.h"
#include "capture_test_config.h"
#include "fake_sing_devices.h"
#include "just_swaras.h"
#include "pitch_trace_view.h"
#include "sing_along_window.h"
#include "singing_signal.h"
#include "support/alsa_test_config.h"
#include "wav_file.h"

namespace nadavex {
namespace {

// Runs the event loop until `done` or 10 s; whether it came true.
template <typename Done>
bool ProcessUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QTest::qWait(10);
  }
  return true;
}

std::vector<std::int16_t> Sung(double hz, double seconds) {
  testing::SingingVoice voice;
  voice.hz = hz;
  voice.seconds = seconds;
  voice.vibratoHz = 5.5;
  voice.vibratoCents = 20.0;
  voice.snrDb = 30.0;
  return testing::MakeSingingVoice(voice).samples;
}

class SingAlongWindowTest : public ::testing::Test {
 protected:
  SingAlongWindowTest()
      : window(SingAlongParts{capture, output, [] { return pitch::MakeAubioPitchDetector(); },
                              [](double) { return std::make_unique<testing::ConstantDrone>(); },
                              [this] { ++otherSoundStops; }}) {}

  testing::FakeCapture capture;
  testing::FakeOutput output;
  int otherSoundStops = 0;
  SingAlongWindow window;
};

TEST_F(SingAlongWindowTest, StartsAtTheMainWindowsSruthiAndTarget) {
  window.setStartingPoint(4 * 196.0f, 2);  // the flute's G, target ga
  EXPECT_EQ(window.keyBox->currentText(), QStringLiteral("G  (5)"));
  EXPECT_EQ(window.fineBox->value(), 0);
  EXPECT_EQ(window.targetBox->currentText(), QStringLiteral("ga  5/4"));
  EXPECT_EQ(window.toleranceBox->currentText(), QStringLiteral("±10 cents"));
  EXPECT_NEAR(window.saHz(), 196.0, 0.01);
  window.fineBox->setValue(-50);
  EXPECT_EQ(window.saLabel->text(), QStringLiteral("Sa = 190.4 Hz"));
  EXPECT_EQ(window.keyBox->count(), 12);
  EXPECT_EQ(window.keyBox->itemText(1), QStringLiteral("C#  (1.5)"));
  EXPECT_EQ(window.targetBox->itemText(7), QStringLiteral("upper Sa  2"));
}

TEST_F(SingAlongWindowTest, ASungNoteReachesTraceReadoutSummaryAndTake) {
  window.setStartingPoint(146.8, 4);
  capture.samples = Sung(146.8 * 1.5 * std::exp2(7.0 / 1200.0), 1.0);  // pa, 7 cents sharp
  capture.loseAtEnd = false;
  capture.overrunAfter = 22050;
  window.show();
  window.startButton->click();
  EXPECT_TRUE(window.sessionRunning());
  EXPECT_EQ(window.startButton->text(), QStringLiteral("S&top"));
  EXPECT_FALSE(window.keyBox->isEnabled());  // Sa stays put while singing
  EXPECT_GE(otherSoundStops, 1);
  ASSERT_TRUE(ProcessUntil([&] { return window.readoutText().startsWith("pa "); }));
  EXPECT_EQ(window.readout->accessibleName(), window.readoutText());
  EXPECT_TRUE(window.readoutText().contains(QStringLiteral("to pa: +")));
  ASSERT_TRUE(ProcessUntil([&] { return !output.Written().empty(); }));

  window.startButton->click();  // Stop
  EXPECT_FALSE(window.sessionRunning());
  EXPECT_EQ(window.startButton->text(), QStringLiteral("S&tart"));
  EXPECT_EQ(window.readoutText(), QStringLiteral("no voice"));
  const QString summary = window.summary->text();
  EXPECT_TRUE(summary.contains(QStringLiteral("Voiced time: 1.0 s")) ||
              summary.contains(QStringLiteral("Voiced time: 0.9 s")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("Mean off the target: +7"))) << summary.toStdString();
  EXPECT_EQ(output.closes, 1);  // the drone stopped with the session
  EXPECT_EQ(window.statusLine->text(), QStringLiteral("Microphone overruns recovered: 1"));

  ASSERT_TRUE(window.saveButton->isEnabled());
  testing::TempFolder folder;
  ASSERT_TRUE(window.saveTakeTo(QString::fromStdString(folder.File("take.wav"))));
  const auto take = sounds::ReadWav16Mono(folder.File("take.wav"));
  ASSERT_TRUE(take);
  EXPECT_EQ(take->sampleRate, 44100);
  EXPECT_EQ(take->samples.size(), capture.samples.size());
  EXPECT_FALSE(window.saveTakeTo(QString::fromStdString(folder.File("none/take.wav"))));
  EXPECT_TRUE(window.statusLine->text().startsWith(QStringLiteral("The take could not be saved")));
}

TEST_F(SingAlongWindowTest, TheReadoutChangesAtMostFourTimesASecond) {
  // A wide, fast vibrato moves the nearest cents at every frame.
  testing::SingingVoice voice;
  voice.hz = 220.0;
  voice.seconds = 3.0;
  voice.vibratoHz = 6.0;
  voice.vibratoCents = 150.0;
  capture.samples = testing::MakeSingingVoice(voice).samples;
  capture.realTime = true;
  capture.loseAtEnd = false;
  window.show();
  window.startButton->click();
  ASSERT_TRUE(ProcessUntil([&] { return window.readoutText() != QStringLiteral("no voice"); }));
  QString last = window.readoutText();
  int changes = 0;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 2000) {
    QTest::qWait(5);
    if (window.readoutText() != last) {
      last = window.readoutText();
      ++changes;
      EXPECT_EQ(window.readout->accessibleName(), last);
    }
  }
  window.endSession();
  EXPECT_GE(changes, 4);  // it does follow the voice
  EXPECT_LE(changes, 9);  // 4 a second over 2 s, one more at an edge
}

TEST_F(SingAlongWindowTest, NoMicrophoneLeavesTheDroneAndStartCanBePressedAgain) {
  capture.openError = "No microphone on \"default\": No such file or directory";
  window.show();
  window.startButton->click();
  EXPECT_EQ(window.statusLine->text().toStdString(), capture.openError);
  EXPECT_EQ(window.startButton->text(), QStringLiteral("S&tart"));
  ASSERT_TRUE(ProcessUntil([&] { return output.Written().size() > 2000; }));  // drone plays
  window.keyBox->setCurrentIndex(3);  // a new Sa restarts it in that Sa
  EXPECT_EQ(output.closes, 1);
  EXPECT_TRUE(ProcessUntil([&] { return output.Written().size() > 4000; }));
  window.droneBox->setChecked(false);  // and it stops with its box
  EXPECT_EQ(output.closes, 2);

  capture.openError.clear();
  capture.loseAtEnd = false;
  window.startButton->click();
  EXPECT_TRUE(window.sessionRunning());
  EXPECT_EQ(window.statusLine->text(), QString());
  window.endSession();
  EXPECT_FALSE(window.sessionRunning());
}

TEST_F(SingAlongWindowTest, AMicrophoneLostMidSessionStopsItWithAMessage) {
  capture.samples = Sung(220.0, 0.3);
  window.show();
  window.startButton->click();
  ASSERT_TRUE(
      ProcessUntil([&] { return !window.sessionRunning() && window.summary->text() != ""; }));
  EXPECT_EQ(window.statusLine->text(),
            QStringLiteral("The microphone on \"fake\" was lost: No such device The session "
                           "stopped."));
  EXPECT_EQ(window.startButton->text(), QStringLiteral("S&tart"));
  EXPECT_EQ(output.closes, 1);  // the drone stopped too
}

TEST(PitchTraceView, PlacesCentsFromTheTopDown) {
  EXPECT_DOUBLE_EQ(PitchTraceView::yOf(1400.0, 320.0), 0.0);
  EXPECT_DOUBLE_EQ(PitchTraceView::yOf(-200.0, 320.0), 320.0);
  EXPECT_DOUBLE_EQ(PitchTraceView::yOf(600.0, 320.0), 160.0);
}

// The whole program with the real microphone and drone output classes
// over the test microphone and the paced test output.
class SingAlongInTheProgramTest : public AppFixture {};

TEST_F(SingAlongInTheProgramTest, MenuOpensItAndAPlayRequestEndsTheSession) {
  const std::string raw = folder.File("voice.raw");
  const std::vector<std::int16_t> voice = Sung(164.8 * 1.5, 3.0);  // pa over E
  testing::TestMicrophone m;
  m.rawFile = raw;
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder.File("drone.raw");
  testing::WriteRawSamples(raw, voice.data(), voice.size());
  testing::UseAlsaConfig(
      testing::WriteTestMicrophoneConfig(folder.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m));
  ::unsetenv("NADAVEX_ALSA_CAPTURE_DEVICE");

  startApp();
  ASSERT_TRUE(started);
  QAction* menuEntry = app->window().findChild<QAction*>(QStringLiteral("mnuSingAlong"));
  ASSERT_NE(menuEntry, nullptr);
  EXPECT_EQ(menuEntry->text(), QStringLiteral("&Sing along…"));
  menuEntry->trigger();
  SingAlongWindow* w = app->practice().singAlongWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->keyBox->currentText(), QStringLiteral("E  (3)"));
  EXPECT_EQ(w->targetBox->currentText(), QStringLiteral("pa  3/2"));

  w->startButton->click();
  ASSERT_TRUE(w->sessionRunning()) << w->statusLine->text().toStdString();
  ASSERT_TRUE(ProcessUntil([&] { return w->readoutText().startsWith("pa "); }))
      << w->readoutText().toStdString();
  Button(app->window(), "cmdSa")->click();  // plays Sa: the session ends first
  EXPECT_FALSE(w->sessionRunning());
  EXPECT_FALSE(synth.renders.empty());
  EXPECT_GT(std::filesystem::file_size(m.playbackFile), 4000u);  // the drone played
  EXPECT_TRUE(w->summary->text().startsWith(QStringLiteral("Voiced time:")));
}

}  // namespace
}  // namespace nadavex
