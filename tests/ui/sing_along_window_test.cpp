// The sing-along window on the offscreen platform: over fakes, a sung note
// reaches the trace, the readout and the summary; a failed start plays
// nothing, and a lost microphone or drone output is closed as Stop closes
// it, with a message; the take keeps the drone where it played; the devices
// are chosen and remembered; the window is a window to a screen reader and
// Escape closes it. In the whole program over real libasound (the test
// microphone), the Practice menu opens it at the main window's sruthi and
// target, and a play request of the main window ends the session.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app_fixture.h"
#include "capture_test_config.h"
#include "fake_sing_devices.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/sing/drone_streamer.h"
#include "practice/sing/just_swaras.h"
#include "singing_signal.h"
#include "sound/wav_file.h"
#include "support/alsa_test_config.h"
#include "ui/pitch_trace_view.h"
#include "ui/practice_modules.h"
#include "ui/sing_along_window.h"
#include "window_controls.h"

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
  SingAlongParts parts(sing::SingSession::DetectorFactory detector = [] {
    return pitch::MakeAubioPitchDetector();
  }) {
    return SingAlongParts{capture,
                          output,
                          std::move(detector),
                          [](double) { return std::make_unique<testing::ConstantDrone>(); },
                          [this] { ++otherSoundStops; },
                          devices,
                          QString::fromStdString(folder.File("settings.conf")),
                          [this](double, const sounds::TamburaSetup& setup) {
                            setups.push_back(setup);
                            return std::make_unique<testing::ConstantDrone>();
                          }};
  }

  testing::TempFolder folder;
  testing::FakeCapture capture;
  testing::FakeOutput output;
  testing::FakeDeviceCatalogue devices;
  int otherSoundStops = 0;
  std::vector<sounds::TamburaSetup> setups;  // of each drone started
  SingAlongWindow window{parts()};
};

// A play of the main window cuts the drone short at once; the learner's own
// Stop lets it die away while the window goes on.
TEST_F(SingAlongWindowTest, APlayElsewhereCutsTheDroneShortAndStopLetsItDieAway) {
  // The microphone hands out its 3 s as a microphone would, so that the
  // session is still running, and its drone at full volume, when Stop comes
  // however slowly the machine runs.
  capture.samples.assign(44100 * 3, 0);
  capture.loseAtEnd = false;
  capture.realTime = true;
  output.realTime = true;
  window.show();
  Button(window, "cmdStart")->click();
  ASSERT_TRUE(ProcessUntil([&] { return !output.Written().empty(); }));
  window.endSession();
  EXPECT_EQ(output.closes, 1);  // joined and closed before endSession returns

  Button(window, "cmdStart")->click();
  ASSERT_TRUE(ProcessUntil([&] { return output.opens == 2 && output.Written().size() > 2000; }));
  const std::size_t atStop = output.Written().size();
  Button(window, "cmdStart")->click();  // Stop
  EXPECT_FALSE(window.sessionRunning());
  EXPECT_EQ(output.closes, 1);  // still fading
  ASSERT_TRUE(ProcessUntil([&] { return output.closes == 2; }));
  EXPECT_GE(output.Written().size(), atStop + sing::DroneStreamer::kStopFadeSamples / 2);
}

// The tambura's first string, cycle and jawari are chosen in the window by
// mouse, keys or a screen reader alike; a drone that plays starts again in
// the new setup, and the choices are remembered.
TEST_F(SingAlongWindowTest, TheTamburaSetupIsChosenAppliedAndRemembered) {
  ASSERT_NE(ComboBox(window, "cboTuning"), nullptr);
  EXPECT_EQ(ComboBox(window, "cboTuning")->currentText(), QStringLiteral("Pa"));
  EXPECT_EQ(window.tamburaSetup().cycleSeconds, 4.0);
  capture.samples.assign(44100 * 2, 0);
  capture.loseAtEnd = false;
  window.show();
  Button(window, "cmdStart")->click();
  ASSERT_TRUE(ProcessUntil([&] { return setups.size() == 1; }));
  EXPECT_EQ(setups[0].tuning, sounds::TamburaTuning::kPa);

  ComboBox(window, "cboTuning")->setCurrentIndex(1);  // Ma, for a raga without pa
  ASSERT_EQ(setups.size(), 2u);
  EXPECT_EQ(setups[1].tuning, sounds::TamburaTuning::kMa);
  Slider(window, "sldCycle")->setFocus();
  QTest::keyClick(Slider(window, "sldCycle"), Qt::Key_PageUp);  // a longer cycle, by keys
  ASSERT_EQ(setups.size(), 3u);
  EXPECT_GT(setups[2].cycleSeconds, 4.0);
  Slider(window, "sldJawari")->setValue(90);
  ASSERT_EQ(setups.size(), 4u);
  EXPECT_EQ(setups[3].jawari, 90);
  Button(window, "cmdStart")->click();  // Stop

  SingAlongWindow again(parts());
  EXPECT_EQ(ComboBox(again, "cboTuning")->currentText(), QStringLiteral("Ma"));
  EXPECT_EQ(again.tamburaSetup().cycleSeconds, setups[2].cycleSeconds);
  EXPECT_EQ(Slider(again, "sldJawari")->value(), 90);
}

TEST_F(SingAlongWindowTest, StartsAtTheMainWindowsSruthiAndTarget) {
  window.setStartingPoint(4 * 196.0f, 2);  // the flute's G, target ga
  EXPECT_EQ(ComboBox(window, "cboKey")->currentText(), QStringLiteral("G  (5)"));
  EXPECT_EQ(SpinBox(window, "spnFine")->value(), 0);
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentText(), QStringLiteral("G3  5/4"));
  EXPECT_EQ(ComboBox(window, "cboTolerance")->currentText(), QStringLiteral("±10 cents"));
  EXPECT_NEAR(window.saHz(), 196.0, 0.01);
  {  // what the main window gave is not remembered as the learner's choice
    SingAlongWindow next(parts());
    next.setStartingPoint(164.8, 4);
    EXPECT_EQ(ComboBox(next, "cboKey")->currentText(), QStringLiteral("E  (3)"));
    EXPECT_EQ(ComboBox(next, "cboTarget")->currentText(), QStringLiteral("P  3/2"));
  }
  SpinBox(window, "spnFine")->setValue(-50);
  EXPECT_EQ(Label(window, "lblSa")->text(), QStringLiteral("Sa = 190.4 Hz"));
  EXPECT_EQ(ComboBox(window, "cboKey")->count(), 12);
  EXPECT_EQ(ComboBox(window, "cboKey")->itemText(1), QStringLiteral("C#  (1.5)"));
  EXPECT_EQ(ComboBox(window, "cboTarget")->itemText(7), QStringLiteral("S'  2"));
}

// The trace's lines as "label cents" and the target box's items, each
// joined with ", ".
QString Lines(const SingAlongWindow& w) {
  QStringList lines;
  for (const PitchTraceView::SwaraLine& line :
       ControlNamed<PitchTraceView>(w, "picTrace")->swaraLines()) {
    lines << QStringLiteral("%1 %2").arg(line.label).arg(line.cents, 0, 'f', 2);
  }
  return lines.join(QStringLiteral(", "));
}

QString Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items.join(QStringLiteral(", "));
}

// The cents of `num`/`den` over Sa, as the lines print them.
QString Place(const char* label, double num, double den) {
  return QStringLiteral("%1 %2")
      .arg(QLatin1String(label))
      .arg(1200.0 * std::log2(num / den), 0, 'f', 2);
}

int RagaRow(const SingAlongWindow& w, const QString& name) {
  for (int i = 0; i < ComboBox(w, "cboRaga")->count(); ++i) {
    if (ComboBox(w, "cboRaga")->itemText(i).startsWith(name + QStringLiteral(" ("))) return i;
  }
  return -1;
}

TEST_F(SingAlongWindowTest, TheRagasSwarasAreTheLinesAndTheTargets) {
  // All 72 melakartas, then the janya ragas.
  EXPECT_EQ(ComboBox(window, "cboRaga")->itemText(14), QStringLiteral("Mayamalavagowla (15)"));
  EXPECT_EQ(ComboBox(window, "cboRaga")->itemText(71), QStringLiteral("Rasikapriya (72)"));
  EXPECT_GT(ComboBox(window, "cboRaga")->count(), 72 + 40);
  EXPECT_GT(RagaRow(window, QStringLiteral("Mohanam")), 71);

  // Shankarabharanam at first: the lines and targets the window always had.
  EXPECT_EQ(ComboBox(window, "cboRaga")->currentText(),
            QStringLiteral("Dheerasankarabharanam (29, Shankarabharanam)"));
  const QStringList today{Place("N3,", 15, 16), Place("S", 1, 1),   Place("R2", 9, 8),
                          Place("G3", 5, 4),    Place("M1", 4, 3),  Place("P", 3, 2),
                          Place("D2", 5, 3),    Place("N3", 15, 8), Place("S'", 2, 1)};
  EXPECT_EQ(Lines(window), today.join(QStringLiteral(", ")));
  EXPECT_EQ(Items(ComboBox(window, "cboTarget")),
            QStringLiteral("S  1, R2  9/8, G3  5/4, M1  4/3, P  3/2, D2  5/3, N3  15/8, S'  2"));
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentText(), QStringLiteral("P  3/2"));

  // Mayamalavagowla: its lines, the upper R1 on the trace too; the target
  // keeps its place.
  ComboBox(window, "cboRaga")->setCurrentIndex(RagaRow(window, QStringLiteral("Mayamalavagowla")));
  const QStringList mayamalavagowla{Place("N3,", 15, 16), Place("S", 1, 1),   Place("R1", 16, 15),
                                    Place("G3", 5, 4),    Place("M1", 4, 3),  Place("P", 3, 2),
                                    Place("D1", 8, 5),    Place("N3", 15, 8), Place("S'", 2, 1),
                                    Place("R1'", 32, 15)};
  EXPECT_EQ(Lines(window), mayamalavagowla.join(QStringLiteral(", ")));
  EXPECT_EQ(Items(ComboBox(window, "cboTarget")),
            QStringLiteral("S  1, R1  16/15, G3  5/4, M1  4/3, P  3/2, D1  8/5, N3  15/8, S'  2"));
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentText(), QStringLiteral("P  3/2"));
  ComboBox(window, "cboTarget")->setCurrentIndex(3);  // M1

  // Mohanam, varja: only its swaras; the target M1 it lacks goes to the
  // nearest, G3, and the trace's band with it.
  ComboBox(window, "cboRaga")->setCurrentIndex(RagaRow(window, QStringLiteral("Mohanam")));
  const QStringList mohanam{Place("S", 1, 1), Place("R2", 9, 8), Place("G3", 5, 4),
                            Place("P", 3, 2), Place("D2", 5, 3), Place("S'", 2, 1)};
  EXPECT_EQ(Lines(window), mohanam.join(QStringLiteral(", ")));
  EXPECT_EQ(Items(ComboBox(window, "cboTarget")),
            QStringLiteral("S  1, R2  9/8, G3  5/4, P  3/2, D2  5/3, S'  2"));
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentText(), QStringLiteral("G3  5/4"));
  EXPECT_EQ(ComboBox(window, "cboTarget")->itemData(2, Qt::ToolTipRole).toString(),
            QStringLiteral("antara gandharam"));
}

// Reads "<swara> <cents> cents   to <target>: <cents> cents".
struct Readout {
  QString swara;
  int cents = 0;
  QString target;
  int toTarget = 0;
};
std::optional<Readout> ReadReadout(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral("^(\\S+) ([+-]?\\d+) cents   to (\\S+): ([+-]?\\d+) cents$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return Readout{m.captured(1), m.captured(2).toInt(), m.captured(3), m.captured(4).toInt()};
}

TEST_F(SingAlongWindowTest, TheReadoutNamesTheRagasNearestSwaraInShortForm) {
  struct Case {
    const char* raga;
    double ratio;  // sung over Sa, 7 cents sharp
    const char* swara;
    double cents;
    double toPa;
  };
  const Case cases[] = {
      {"Mayamalavagowla", 5.0 / 4, "G3", 7.0, -309.0},
      // Mohanam has no ma: its ma, sung, is ga far sharp.
      {"Mohanam", 4.0 / 3, "G3", 119.0, -197.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raga);
    ComboBox(window, "cboRaga")->setCurrentIndex(RagaRow(window, QLatin1String(c.raga)));
    ComboBox(window, "cboTarget")
        ->setCurrentIndex(ComboBox(window, "cboTarget")->findText(QStringLiteral("P  3/2")));
    testing::SingingVoice steady;  // held without vibrato, so each frame reads alike
    steady.hz = 146.8 * c.ratio * std::exp2(7.0 / 1200.0);
    steady.seconds = 1.0;
    steady.snrDb = 30.0;
    // The fake microphone goes on from where the last session left it.
    const std::vector<std::int16_t> note = testing::MakeSingingVoice(steady).samples;
    capture.samples.insert(capture.samples.end(), note.begin(), note.end());
    capture.loseAtEnd = false;
    window.setStartingPoint(146.8, 4);
    Button(window, "cmdStart")->click();
    std::optional<Readout> r;
    ASSERT_TRUE(ProcessUntil([&] {
      r = ReadReadout(window.readoutText());
      return r && std::abs(r->cents - c.cents) <= 2;
    })) << window.readoutText().toStdString();
    EXPECT_EQ(r->swara, QLatin1String(c.swara));
    EXPECT_EQ(r->target, QStringLiteral("P"));
    EXPECT_NEAR(r->toTarget, c.toPa, 2.0);
    window.endSession();
  }
}

TEST_F(SingAlongWindowTest, TheChoicesAreRememberedForTheNextRun) {
  ComboBox(window, "cboKey")->setCurrentIndex(1);  // C#
  SpinBox(window, "spnFine")->setValue(12);
  ComboBox(window, "cboRaga")->setCurrentIndex(RagaRow(window, QStringLiteral("Mayamalavagowla")));
  ComboBox(window, "cboTarget")->setCurrentIndex(5);  // D1
  ComboBox(window, "cboTolerance")->setCurrentIndex(2);
  Slider(window, "sldVolume")->setValue(35);

  SingAlongWindow next(parts());
  // The main window's Sa and target no longer move the learner's own.
  next.setStartingPoint(164.8, 2);
  EXPECT_EQ(ComboBox(next, "cboKey")->currentText(), QStringLiteral("C#  (1.5)"));
  EXPECT_EQ(SpinBox(next, "spnFine")->value(), 12);
  EXPECT_EQ(ComboBox(next, "cboRaga")->currentText(), QStringLiteral("Mayamalavagowla (15)"));
  EXPECT_EQ(ComboBox(next, "cboTarget")->currentText(), QStringLiteral("D1  8/5"));
  EXPECT_EQ(ComboBox(next, "cboTolerance")->currentText(), QStringLiteral("±20 cents"));
  EXPECT_EQ(Slider(next, "sldVolume")->value(), 35);
  EXPECT_TRUE(Lines(next).contains(QStringLiteral("R1 ")));

  // The file says it in the program's terms, and a value the program does
  // not know leaves that choice at its start.
  QSettings file(QString::fromStdString(folder.File("settings.conf")), QSettings::IniFormat);
  EXPECT_EQ(file.value("singAlong/raga").toString(), QStringLiteral("Mayamalavagowla"));
  EXPECT_EQ(file.value("singAlong/target").toString(), QStringLiteral("D1"));
  EXPECT_EQ(file.value("singAlong/saKey").toString(), QStringLiteral("C#"));
  file.setValue("singAlong/raga", "Mohanm");
  file.setValue("singAlong/target", "X9");
  file.setValue("singAlong/droneVolume", 400);
  file.sync();
  SingAlongWindow edited(parts());
  EXPECT_EQ(ComboBox(edited, "cboRaga")->currentText(),
            QStringLiteral("Dheerasankarabharanam (29, Shankarabharanam)"));
  EXPECT_EQ(ComboBox(edited, "cboTarget")->currentText(), QStringLiteral("P  3/2"));
  EXPECT_EQ(Slider(edited, "sldVolume")->value(), 60);
  EXPECT_EQ(ComboBox(edited, "cboTolerance")->currentText(), QStringLiteral("±20 cents"));
}

TEST_F(SingAlongWindowTest, ASungNoteReachesTraceReadoutSummaryAndTake) {
  window.setStartingPoint(146.8, 4);
  capture.samples = Sung(146.8 * 1.5 * std::exp2(7.0 / 1200.0), 1.0);  // pa, 7 cents sharp
  capture.loseAtEnd = false;
  capture.overrunAfter = 22050;
  window.show();
  Button(window, "cmdStart")->click();
  EXPECT_TRUE(window.sessionRunning());
  EXPECT_EQ(Button(window, "cmdStart")->text(), QStringLiteral("S&top"));
  EXPECT_FALSE(ComboBox(window, "cboKey")->isEnabled());  // Sa stays put while singing
  EXPECT_GE(otherSoundStops, 1);
  // The readout follows the voice from its onset and settles on pa, sharp.
  ASSERT_TRUE(ProcessUntil([&] {
    return window.readoutText().startsWith("P ") &&
           window.readoutText().contains(QStringLiteral("to P: +"));
  })) << window.readoutText().toStdString();
  EXPECT_EQ(Label(window, "lblReadout")->accessibleName(), window.readoutText());
  ASSERT_TRUE(ProcessUntil([&] { return !output.Written().empty(); }));
  // The whole voice analysed (a loaded machine may run the window ahead of it).
  ASSERT_TRUE(ProcessUntil([&] { return capture.readsPastTheEnd > 0; }));

  Button(window, "cmdStart")->click();  // Stop
  EXPECT_FALSE(window.sessionRunning());
  EXPECT_EQ(Button(window, "cmdStart")->text(), QStringLiteral("S&tart"));
  EXPECT_EQ(window.readoutText(), QStringLiteral("no voice"));
  const QString summary = Label(window, "lblSummary")->text();
  EXPECT_TRUE(summary.contains(QStringLiteral("Voiced time: 1.0 s")) ||
              summary.contains(QStringLiteral("Voiced time: 0.9 s")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("Mean off the target: +7"))) << summary.toStdString();
  EXPECT_TRUE(
      ProcessUntil([&] { return output.closes == 1; }));  // the drone stopped with the session
  EXPECT_EQ(Label(window, "lblStatus")->text(), QStringLiteral("Microphone overruns recovered: 1"));

  ASSERT_TRUE(Button(window, "cmdSaveTake")->isEnabled());
  testing::TempFolder folder;
  ASSERT_TRUE(window.saveTakeTo(QString::fromStdString(folder.File("take.wav"))));
  const auto take = sounds::ReadWav16Mono(folder.File("take.wav"));
  ASSERT_TRUE(take);
  EXPECT_EQ(take->sampleRate, 44100);
  EXPECT_EQ(take->samples.size(), capture.samples.size());
  EXPECT_FALSE(window.saveTakeTo(QString::fromStdString(folder.File("none/take.wav"))));
  EXPECT_TRUE(
      Label(window, "lblStatus")->text().startsWith(QStringLiteral("The take could not be saved")));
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
  Button(window, "cmdStart")->click();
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
      EXPECT_EQ(Label(window, "lblReadout")->accessibleName(), last);
    }
  }
  window.endSession();
  EXPECT_GE(changes, 4);  // it does follow the voice
  EXPECT_LE(changes, 9);  // 4 a second over 2 s, one more at an edge
}

TEST_F(SingAlongWindowTest, AFailedStartPlaysNothingAndStartCanBePressedAgain) {
  capture.openError = "The microphone \"default\" could not be opened: ALSA knows no device.";
  window.show();
  Button(window, "cmdStart")->click();
  EXPECT_EQ(Label(window, "lblStatus")->text().toStdString(), capture.openError);
  EXPECT_EQ(Label(window, "lblStatus")->accessibleName().toStdString(),
            "Status: " + capture.openError);
  // The button and the drone agree: nothing runs, nothing plays.
  EXPECT_EQ(Button(window, "cmdStart")->text(), QStringLiteral("S&tart"));
  EXPECT_FALSE(window.sessionRunning());
  QTest::qWait(100);
  EXPECT_EQ(output.opens, 0);
  EXPECT_TRUE(output.Written().empty());

  capture.openError.clear();
  capture.loseAtEnd = false;
  Button(window, "cmdStart")->click();
  EXPECT_TRUE(window.sessionRunning());
  EXPECT_EQ(Label(window, "lblStatus")->text(), QString());
  EXPECT_EQ(Label(window, "lblStatus")->accessibleName(), QStringLiteral("Status"));
  ASSERT_TRUE(ProcessUntil([&] { return !output.Written().empty(); }));
  window.endSession();
  EXPECT_FALSE(window.sessionRunning());
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }));
}

TEST_F(SingAlongWindowTest, APitchDetectorRefusedIsAMessageNotACrash) {
  SingAlongWindow refused(
      parts([] { return std::make_unique<pitch::AubioPitchDetector>("no-such-method"); }));
  refused.show();
  Button(refused, "cmdStart")->click();
  EXPECT_EQ(Label(refused, "lblStatus")->text(),
            QStringLiteral("The pitch detector could not be set up: aubio refuses the pitch "
                           "method \"no-such-method\"."));
  EXPECT_FALSE(refused.sessionRunning());
  EXPECT_EQ(Button(refused, "cmdStart")->text(), QStringLiteral("S&tart"));
  EXPECT_EQ(capture.opens, 0);
  EXPECT_EQ(output.opens, 0);
}

TEST_F(SingAlongWindowTest, AMicrophoneLostMidSessionIsClosedAsStopClosesIt) {
  capture.samples = Sung(220.0, 0.3);
  window.show();
  Button(window, "cmdStart")->click();
  ASSERT_TRUE(ProcessUntil(
      [&] { return !window.sessionRunning() && Label(window, "lblSummary")->text() != ""; }));
  EXPECT_EQ(Label(window, "lblStatus")->text(),
            QStringLiteral("The microphone \"fake\" was lost: the device is gone. The session "
                           "stopped."));
  EXPECT_EQ(Button(window, "cmdStart")->text(), QStringLiteral("S&tart"));
  EXPECT_EQ(capture.closes, 1);                                   // closed without a Stop, once
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }));  // the drone stopped too
  EXPECT_TRUE(Label(window, "lblSummary")
                  ->accessibleName()
                  .startsWith(QStringLiteral("Session summary: Voiced time: ")));
  capture.loseAtEnd = false;            // a new session that runs until Stop,
  Button(window, "cmdStart")->click();  // then Stop: one close each
  ASSERT_TRUE(window.sessionRunning());
  Button(window, "cmdStart")->click();
  EXPECT_EQ(capture.closes, 2);
  EXPECT_EQ(capture.opens, 2);
}

TEST_F(SingAlongWindowTest, ALostDroneOutputIsClosedAndTheSessionGoesOn) {
  capture.loseAtEnd = false;
  output.failAfter = 2048;
  window.show();
  Button(window, "cmdStart")->click();
  ASSERT_TRUE(ProcessUntil([&] { return !CheckBox(window, "chkDrone")->isChecked(); }));
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }));
  EXPECT_TRUE(window.sessionRunning());
  EXPECT_EQ(Button(window, "cmdStart")->text(), QStringLiteral("S&top"));
  EXPECT_EQ(Label(window, "lblStatus")->text(),
            QStringLiteral("The drone's output \"fake\" was lost: the device is gone. The drone "
                           "stopped; the session goes on without it."));
  Button(window, "cmdStart")->click();
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }));
  EXPECT_EQ(capture.closes, 1);
}

// The voice is silence and the drone a constant: the take's samples show
// where the drone played.
TEST_F(SingAlongWindowTest, TheTakeKeepsTheDroneWhereItPlayedAfterUntickAndTick) {
  capture.samples.assign(44100 * 3, 0);
  capture.realTime = true;
  capture.loseAtEnd = false;
  output.realTime = true;
  window.show();
  Button(window, "cmdStart")->click();
  QTest::qWait(600);
  CheckBox(window, "chkDrone")->setChecked(false);
  QTest::qWait(700);
  CheckBox(window, "chkDrone")->setChecked(true);
  QTest::qWait(600);
  Button(window, "cmdStart")->click();

  testing::TempFolder takes;
  ASSERT_TRUE(window.saveTakeTo(QString::fromStdString(takes.File("take.wav"))));
  const auto take = sounds::ReadWav16Mono(takes.File("take.wav"));
  ASSERT_TRUE(take);
  const std::vector<std::int16_t>& mix = take->samples;
  // The drone's stretches (above half its level) in seconds.
  std::vector<std::pair<double, double>> stretches;
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const bool on = mix[i] > 5000;
    if (on && (stretches.empty() || stretches.back().second >= 0)) {
      stretches.emplace_back(i / 44100.0, -1.0);
    } else if (!on && !stretches.empty() && stretches.back().second < 0) {
      stretches.back().second = i / 44100.0;
    }
  }
  if (!stretches.empty() && stretches.back().second < 0)
    stretches.back().second = mix.size() / 44100.0;
  ASSERT_EQ(stretches.size(), 2u);
  const double total = mix.size() / 44100.0;
  EXPECT_NEAR(stretches[0].first, 0.0, 0.1);
  EXPECT_NEAR(stretches[0].second, 0.6, 0.15);
  // The gap stays in the take, so the drone plays on to the end.
  EXPECT_NEAR(stretches[1].first - stretches[0].second, 0.7, 0.15);
  EXPECT_NEAR(stretches[1].second, total, 0.1);
}

TEST_F(SingAlongWindowTest, TheDevicesAreChosenInTheWindowAndRemembered) {
  ASSERT_EQ(ComboBox(window, "cboMicrophone")->count(), 2);
  EXPECT_EQ(ComboBox(window, "cboMicrophone")->itemText(0), QStringLiteral("default"));
  EXPECT_EQ(ComboBox(window, "cboMicrophone")->itemText(1),
            QStringLiteral("USB microphone (usbmic)"));
  EXPECT_EQ(ComboBox(window, "cboDroneOutput")->itemText(1), QStringLiteral("Speakers (speakers)"));
  ComboBox(window, "cboMicrophone")->setCurrentIndex(1);
  ComboBox(window, "cboDroneOutput")->setCurrentIndex(1);
  capture.loseAtEnd = false;
  Button(window, "cmdStart")->click();
  EXPECT_EQ(capture.device, "usbmic");
  EXPECT_EQ(output.device, "speakers");
  EXPECT_FALSE(ComboBox(window, "cboMicrophone")->isEnabled());  // fixed while singing
  Button(window, "cmdStart")->click();
  EXPECT_TRUE(ComboBox(window, "cboMicrophone")->isEnabled());

  {  // the next run opens with the same choice, and unplugged devices stay chosen
    devices.capture = {{"default", ""}};
    SingAlongWindow next(parts());
    EXPECT_EQ(ComboBox(next, "cboMicrophone")->currentData().toString(), QStringLiteral("usbmic"));
    EXPECT_EQ(ComboBox(next, "cboMicrophone")->currentIndex(), 1);
    EXPECT_EQ(ComboBox(next, "cboDroneOutput")->currentText(),
              QStringLiteral("Speakers (speakers)"));
  }
  {  // the environment wins, without forgetting the choice
    devices.captureOverride = DeviceOverride{"hw:9", "NADAVEX_ALSA_CAPTURE_DEVICE"};
    SingAlongWindow overridden(parts());
    EXPECT_EQ(ComboBox(overridden, "cboMicrophone")->currentData().toString(),
              QStringLiteral("hw:9"));
    EXPECT_FALSE(ComboBox(overridden, "cboMicrophone")->isEnabled());
    EXPECT_EQ(ComboBox(overridden, "cboMicrophone")->toolTip(),
              QStringLiteral("Set by NADAVEX_ALSA_CAPTURE_DEVICE"));
    EXPECT_TRUE(ComboBox(overridden, "cboDroneOutput")->isEnabled());
    Button(overridden, "cmdStart")->click();
    EXPECT_EQ(capture.device, "hw:9");
    overridden.endSession();
  }
  QSettings remembered(QString::fromStdString(folder.File("settings.conf")), QSettings::IniFormat);
  EXPECT_EQ(remembered.value("singAlong/microphone").toString(), QStringLiteral("usbmic"));
  EXPECT_EQ(remembered.value("singAlong/droneOutput").toString(), QStringLiteral("speakers"));
}

QString LabelOf(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  const auto labels = a->relations(QAccessible::Label);
  return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

TEST_F(SingAlongWindowTest, AScreenReaderFindsAWindowNamedControlsAndWorkingItems) {
  window.show();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
  EXPECT_EQ(LabelOf(ComboBox(window, "cboKey")), QStringLiteral("Sa key"));
  EXPECT_EQ(LabelOf(ComboBox(window, "cboRaga")), QStringLiteral("Raga"));
  EXPECT_EQ(LabelOf(ComboBox(window, "cboTarget")), QStringLiteral("Target swara"));
  EXPECT_EQ(LabelOf(ComboBox(window, "cboTolerance")), QStringLiteral("Tolerance"));
  EXPECT_EQ(LabelOf(ComboBox(window, "cboMicrophone")), QStringLiteral("Microphone"));
  EXPECT_EQ(LabelOf(ComboBox(window, "cboDroneOutput")), QStringLiteral("Drone output"));
  EXPECT_EQ(Label(window, "lblStatus")->accessibleName(), QStringLiteral("Status"));
  EXPECT_EQ(Label(window, "lblSummary")->accessibleName(), QStringLiteral("Session summary"));

  // Toggle on a list item chooses it, in each box.
  struct Case {
    QComboBox* box;
    int row;
  };
  for (const Case& c :
       {Case{ComboBox(window, "cboKey"), 9}, Case{ComboBox(window, "cboRaga"), 14},
        Case{ComboBox(window, "cboTarget"), 1}, Case{ComboBox(window, "cboTolerance"), 2},
        Case{ComboBox(window, "cboMicrophone"), 1}}) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.box)->child(0);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* item = list->child(c.row);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(c.box->currentIndex(), c.row) << c.box->accessibleName().toStdString();
  }
  EXPECT_EQ(Label(window, "lblSa")->text(), QStringLiteral("Sa = 220.0 Hz"));
  // The raga chosen so gives its targets and lines.
  EXPECT_EQ(ComboBox(window, "cboRaga")->currentText(), QStringLiteral("Mayamalavagowla (15)"));
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentText(), QStringLiteral("R1  16/15"));
  EXPECT_TRUE(Lines(window).contains(QStringLiteral("D1 ")));

  // In the open list the highlight moves without choosing.
  ComboBox(window, "cboTarget")->showPopup();
  ASSERT_TRUE(ComboBox(window, "cboTarget")->view()->isVisible());
  ComboBox(window, "cboTarget")
      ->view()
      ->setCurrentIndex(ComboBox(window, "cboTarget")->model()->index(5, 0));
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentIndex(), 1);
  ComboBox(window, "cboTarget")->hidePopup();
  EXPECT_EQ(ComboBox(window, "cboTarget")->currentIndex(), 1);
}

TEST_F(SingAlongWindowTest, EscapeClosesTheWindowAndEndsTheSession) {
  capture.loseAtEnd = false;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  Button(window, "cmdStart")->click();
  ASSERT_TRUE(ProcessUntil([&] { return !output.Written().empty(); }));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.sessionRunning());
  EXPECT_EQ(capture.closes, 1);
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }));
}

// The hint and the status line wrap their text; the window makes room for
// their lines at any width instead of laying the widgets over the trace,
// which would then be drawn whole at every frame.
TEST_F(SingAlongWindowTest, NoWidgetLiesOverAnotherWhateverTheLabelsWrapTo) {
  window.resize(640, 480);  // as a window never shown is placed
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(Overlapping(*window.centralWidget()), "");
  const int trace = ControlNamed<PitchTraceView>(window, "picTrace")->height();

  capture.openError = QStringLiteral(
                          "The microphone \"default\" could not be opened: the sound server "
                          "refuses the stream, as it does when another program holds the device "
                          "alone. Close that program or choose another microphone.")
                          .toStdString();
  window.resize(window.minimumWidth(), window.height());
  Button(window, "cmdStart")->click();
  QApplication::processEvents();
  const QLabel* status = Label(window, "lblStatus");
  ASSERT_GT(status->height(), 2 * status->fontMetrics().height());  // three lines or more
  EXPECT_EQ(Overlapping(*window.centralWidget()), "");
  EXPECT_EQ(ControlNamed<PitchTraceView>(window, "picTrace")->height(), trace);
}

TEST(PitchTraceView, PlacesCentsFromTheTopDown) {
  EXPECT_DOUBLE_EQ(PitchTraceView::yOf(1400.0, 320.0), 0.0);
  EXPECT_DOUBLE_EQ(PitchTraceView::yOf(-200.0, 320.0), 320.0);
  EXPECT_DOUBLE_EQ(PitchTraceView::yOf(600.0, 320.0), 160.0);
}

// The whole program with the real microphone and drone output classes
// over the test microphone and the paced test output, with settings of its
// own (none remembered).
class SingAlongInTheProgramTest : public AppFixture {
 protected:
  SingAlongInTheProgramTest() : previousConfigHome_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder.Path() / "config").string()));
  }
  ~SingAlongInTheProgramTest() override {
    app.reset();
    if (previousConfigHome_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", previousConfigHome_);
    }
  }

 private:
  QByteArray previousConfigHome_;
};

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
  SingAlongView* view = app->practice().singAlongView();
  ASSERT_NE(view, nullptr);
  auto* w = qobject_cast<SingAlongWindow*>(&view->Window());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ComboBox(*w, "cboKey")->currentText(), QStringLiteral("E  (3)"));
  EXPECT_EQ(ComboBox(*w, "cboTarget")->currentText(), QStringLiteral("P  3/2"));

  Button(*w, "cmdStart")->click();
  ASSERT_TRUE(w->sessionRunning()) << Label(*w, "lblStatus")->text().toStdString();
  ASSERT_TRUE(ProcessUntil([&] { return w->readoutText().startsWith("P "); }))
      << w->readoutText().toStdString();
  // The drone plays for a while (its first queue of samples written).
  ASSERT_TRUE(ProcessUntil([&] {
    return std::filesystem::exists(m.playbackFile) &&
           std::filesystem::file_size(m.playbackFile) > 4000u;
  }));
  Button(app->window(), "cmdSa")->click();  // plays Sa: the session ends first
  EXPECT_FALSE(w->sessionRunning());
  EXPECT_FALSE(synth.renders.empty());
  EXPECT_TRUE(Label(*w, "lblSummary")->text().startsWith(QStringLiteral("Voiced time:")));

  // The choices go to the program's one settings file.
  ComboBox(*w, "cboRaga")->setCurrentIndex(RagaRow(*w, QStringLiteral("Mohanam")));
  const QSettings file(
      QString::fromStdString((folder.Path() / "config/nadavex/nadavex.conf").string()),
      QSettings::IniFormat);
  EXPECT_EQ(file.value("singAlong/raga").toString(), QStringLiteral("Mohanam"));
}

}  // namespace
}  // namespace nadavex
