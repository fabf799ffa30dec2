// The Name the swaras window on the offscreen platform, over a fake
// synthesis library and a fake drone output: a round renders Sa and then its
// swaras at their ratios over the learner's Sa and mixes them into the
// drone; the answer is given by buttons, digits and typed names, marked per
// swara and kept with its replays in a real SQLite history; the choices are
// remembered; the buttons answer a screen reader's Press; Escape closes the
// window and ends its sound. The History window's page shows the figures of
// a fixture.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app_fixture.h"
#include "capture_test_config.h"
#include "fake_sing_devices.h"
#include "music/sruthis.h"
#include "naming_fixtures.h"
#include "playback/note_scripts.h"
#include "practice/ear_test/seeded_random.h"
#include "practice/history/sqlite_history.h"
#include "practice/history/sqlite_naming_history.h"
#include "practice/name_swaras/naming_stats.h"
#include "support/alsa_test_config.h"
#include "support/fake_synth.h"
#include "temp_folder.h"
#include "tuning/control_plays.h"
#include "tuning/tuning_state.h"
#include "ui/history_window.h"
#include "ui/name_swaras_mode.h"
#include "ui/name_swaras_window.h"
#include "ui/practice_wiring.h"

namespace nadavex {
namespace {

using naming::testing::Swara;

template <typename Done>
bool ProcessUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QTest::qWait(5);
  }
  return true;
}

// The answer buttons in their order, found by their control names.
std::vector<QPushButton*> AnswerButtons(const QWidget& window) {
  std::vector<QPushButton*> buttons;
  while (auto* b = window.findChild<QPushButton*>(
             QStringLiteral("cmdAnswer%1").arg(buttons.size() + 1))) {
    buttons.push_back(b);
  }
  return buttons;
}
QPushButton* AnswerButton(const QWidget& window, std::size_t index) {
  return ControlNamed<QPushButton>(window, ("cmdAnswer" + std::to_string(index + 1)).c_str());
}

constexpr int32_t kNoteSamples = 2000;  // what the fake library renders of each note

class NameSwarasWindowTest : public ::testing::Test {
 protected:
  NameSwarasWindowTest() {
    folder.WriteFile(kVeenaTableFile, 64);
    folder.WriteFile(kFluteTableFile, 64);
    synth.renderResult = kNoteSamples;
  }

  std::unique_ptr<NameSwarasWindow> MakeWindow() {
    auto window = std::make_unique<NameSwarasWindow>(
        NameSwarasParts{player, history, random, clock, [this] { ++otherSoundStops; },
                        [this] { return history.TakeMessage(); },
                        QString::fromStdString(folder.File("nadavex.conf"))});
    window->show();
    window->activateWindow();
    return window;
  }

  // The pitch word of each note rendered since `from`.
  std::vector<int32_t> PitchWords(std::size_t from = 0) const {
    std::vector<int32_t> words;
    for (std::size_t i = from; i < synth.renders.size(); ++i) {
      words.push_back(synth.renders[i].script[2]);
    }
    return words;
  }

  std::size_t ButtonOf(const NameSwarasWindow& w, const naming::AnswerSwara& swara) const {
    const auto& buttons = w.session().Buttons();
    return static_cast<std::size_t>(
        std::find_if(buttons.begin(), buttons.end(),
                     [&](const naming::AnswerSwara& b) { return b.SamePitch(swara); }) -
        buttons.begin());
  }

  testing::TempFolder folder;
  testing::FakeSynth synth;
  NoteRenderer renderer{synth, folder.Path().string()};
  testing::FakeOutput output;
  naming::NamingPlayer player{output, renderer,
                              [](double) { return std::make_unique<testing::ConstantDrone>(); }};
  std::string historyPath = folder.File("history.sqlite3");
  SqliteNamingHistory history{historyPath};
  SeededRandom random{7};
  naming::testing::ManualClock clock;
  int otherSoundStops = 0;
};

TEST_F(NameSwarasWindowTest, ARoundPlaysSaAndItsSwarasAnswersByButtonsAndKeysAndIsKept) {
  auto w = MakeWindow();
  EXPECT_TRUE(ComboBox(*w, "cboRaga")->currentText().contains(QStringLiteral("(Shankarabharanam)")))
      << ComboBox(*w, "cboRaga")->currentText().toStdString();
  ASSERT_EQ(AnswerButtons(*w).size(), 8u);  // S R2 G3 M1 P D2 N3 S'
  EXPECT_FALSE(AnswerButton(*w, 0)->isEnabled()) << "no round yet";
  ComboBox(*w, "cboKey")->setCurrentIndex(0);  // C
  SpinBox(*w, "spnFine")->setValue(0);
  const double sa = music::kSaKeys[0].hz;
  CheckBox(*w, "chkPin")->click();
  SpinBox(*w, "spnLength")->setValue(3);

  Button(*w, "cmdNewRound")->click();
  ASSERT_EQ(w->session().Played().size(), 3u);
  EXPECT_EQ(otherSoundStops, 1) << "the main window's sound stops before the drone starts";
  ASSERT_EQ(synth.loads.size(), 1u);
  EXPECT_NE(synth.loads[0].table.find(kVeenaTableFile), std::string::npos);
  std::vector<int32_t> expected = {PitchWord(static_cast<float>(sa))};
  for (const naming::AnswerSwara& s : w->session().Played()) {
    expected.push_back(PitchWord(static_cast<float>(sa * s.ratio.Value())));
  }
  EXPECT_EQ(PitchWords(), expected);
  for (const auto& render : synth.renders) EXPECT_EQ(render.weight, 0) << "no drone under the note";

  // In the stream: Sa at once, the first swara after Sa and the gap, each
  // mixed into the drone as the library mixes a note, the drone alone between.
  const naming::NoteTiming timing;
  const std::size_t first = naming::SampleOfMs(timing.saMs + timing.gapAfterSaMs);
  ASSERT_TRUE(ProcessUntil([&] { return output.Written().size() > first + 1000; }));
  const std::vector<int16_t> written = output.Written();
  constexpr int16_t kDrone = 10000;  // the constant drone
  EXPECT_EQ(written[500], NoteOverDroneSampleOf(kTamburaWeight, 500, kDrone));
  EXPECT_EQ(written[kNoteSamples + 10], RestSampleOf(kTamburaWeight, kDrone));
  EXPECT_EQ(written[first + 700], NoteOverDroneSampleOf(kTamburaWeight, 700, kDrone));

  // A replay plays the same notes again and is counted.
  clock.Advance(1500);
  Button(*w, "cmdReplay")->click();
  EXPECT_EQ(PitchWords(4), std::vector<int32_t>(expected.begin(), expected.end()));
  EXPECT_FALSE(Button(*w, "cmdPlayAnswer")->isEnabled());

  // The first swara by its button, the second by a wrong digit, the third
  // by its name typed.
  const std::vector<naming::AnswerSwara> played = w->session().Played();
  clock.Advance(2500);
  AnswerButton(*w, ButtonOf(*w, played[0]))->click();
  const std::size_t wrong = (ButtonOf(*w, played[1]) + 1) % 8;
  QTest::keyClick(Button(*w, "cmdNewRound"), static_cast<char>('1' + wrong));
  EXPECT_EQ(Label(*w, "lblAnswer")->text(),
            QString::fromStdString("Your answer: " + played[0].name + " " +
                                   w->session().Buttons()[wrong].name + " ?"));
  for (char c : played[2].name) {
    QTest::keyClick(AnswerButton(*w, 0), static_cast<char>(std::tolower(c)));
  }
  if (w->session().Phase() != naming::NamingPhase::kAnswered) {
    QTest::keyClick(AnswerButton(*w, 0), Qt::Key_Space);  // S settled before S'
  }
  ASSERT_EQ(w->session().Phase(), naming::NamingPhase::kAnswered);
  const QString marks = Label(*w, "lblMarks")->text();
  EXPECT_TRUE(
      marks.contains(QStringLiteral("1: %1 right").arg(QString::fromStdString(played[0].name))))
      << marks.toStdString();
  EXPECT_TRUE(marks.contains(QStringLiteral("2: %1 wrong, it was %2")
                                 .arg(QString::fromStdString(w->session().Buttons()[wrong].name),
                                      QString::fromStdString(played[1].name))))
      << marks.toStdString();
  EXPECT_TRUE(
      marks.contains(QStringLiteral("3: %1 right").arg(QString::fromStdString(played[2].name))))
      << marks.toStdString();
  EXPECT_TRUE(Label(*w, "lblMarks")->accessibleName().startsWith(QStringLiteral("Marks: 1: ")));

  // Play answer plays the notes once more, not counted.
  ASSERT_TRUE(Button(*w, "cmdPlayAnswer")->isEnabled());
  Button(*w, "cmdPlayAnswer")->click();
  EXPECT_EQ(PitchWords(8), expected);

  const NamingHistoryRead read = ReadNamingHistory(historyPath);
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.rounds.size(), 1u);
  EXPECT_EQ(read.rounds[0].raga, "Shankarabharanam");
  EXPECT_EQ(read.rounds[0].played, played);
  EXPECT_EQ(read.rounds[0].answered[1], w->session().Buttons()[wrong]);
  EXPECT_EQ(read.rounds[0].replays, 1);
  EXPECT_EQ(read.rounds[0].answerMs, 4000);
}

TEST_F(NameSwarasWindowTest, TheFluteTwoOctavesUpAllTwelvePositionsAndTheChoicesRemembered) {
  {
    auto w = MakeWindow();
    ComboBox(*w, "cboKey")->setCurrentIndex(4);  // E
    ComboBox(*w, "cboInstrument")->setCurrentIndex(1);
    ComboBox(*w, "cboRaga")->setCurrentIndex(0);
    ASSERT_EQ(AnswerButtons(*w).size(), 13u);
    EXPECT_EQ(AnswerButton(*w, 2)->text(), QStringLiteral("R2/G1"));
    EXPECT_EQ(AnswerButton(*w, 12)->text(), QStringLiteral("S'"));
    SpinBox(*w, "spnLength")->setValue(2);
    Button(*w, "cmdNewRound")->click();
    ASSERT_FALSE(synth.renders.empty());
    EXPECT_EQ(synth.renders[0].instrument, kInstrumentFlute);
    EXPECT_NE(synth.loads.back().table.find(kFluteTableFile), std::string::npos);
    EXPECT_EQ(PitchWords()[0], PitchWord(static_cast<float>(w->saHz() * kFluteSaFactor)));
    EXPECT_EQ(w->session().Played().size(), 2u);
  }
  auto again = MakeWindow();
  EXPECT_EQ(ComboBox(*again, "cboRaga")->currentIndex(), 0);
  EXPECT_EQ(ComboBox(*again, "cboInstrument")->currentIndex(), 1);
  EXPECT_EQ(SpinBox(*again, "spnLength")->value(), 2);
  EXPECT_EQ(again->session().Length().Length(), 2);
}

TEST_F(NameSwarasWindowTest, AScreenReadersPressAnswersAndEscapeClosesTheWindowAndItsSound) {
  auto w = MakeWindow();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  for (QWidget* box :
       std::initializer_list<QWidget*>{ComboBox(*w, "cboKey"), ComboBox(*w, "cboRaga"),
                                       ComboBox(*w, "cboInstrument"), SpinBox(*w, "spnLength")}) {
    const auto relations =
        QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
    EXPECT_FALSE(relations.isEmpty()) << box->accessibleName().toStdString() << " has a label";
  }
  const auto press = [](QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  };
  // A press clicks the button a moment later, as a click does.
  press(Button(*w, "cmdNewRound"));
  ASSERT_TRUE(
      ProcessUntil([&] { return w->session().Phase() == naming::NamingPhase::kAnswering; }));
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(AnswerButton(*w, 1));
  EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("R2"));
  EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("key 2, or type R2"));
  press(AnswerButton(*w, 1));
  ASSERT_TRUE(ProcessUntil([&] { return w->session().Phase() == naming::NamingPhase::kAnswered; }))
      << "a round of one swara";
  EXPECT_EQ(w->session().Answered()[0].name, "R2");
  ASSERT_TRUE(ProcessUntil([&] { return player.DronePlaying(); }));

  QTest::keyClick(AnswerButton(*w, 1), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(player.DronePlaying());
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }));  // once its fade has died away
}

TEST(NamingHistoryPage, ShowsTheSharesTheHeatMapAndTheMostConfusedPairs) {
  std::vector<naming::NamingRoundRecord> rounds(3);
  rounds[0].played = {Swara("R2"), Swara("G3")};
  rounds[0].answered = {Swara("R2"), Swara("M1")};
  rounds[1].played = {Swara("G3")};
  rounds[1].answered = {Swara("M1")};
  rounds[2].played = {Swara("G3"), Swara("R2")};
  rounds[2].answered = {Swara("G3"), Swara("R2")};
  HistoryWindow history;
  history.showNamingRounds(rounds);
  EXPECT_EQ(ControlNamed<QTabWidget>(history, "tabPages")->count(), 2);
  EXPECT_EQ(ControlNamed<QTabWidget>(history, "tabPages")->tabText(0), QStringLiteral("&Ear test"));
  EXPECT_EQ(Label(history, "lblNaming")->text(), QStringLiteral("3 rounds answered."));

  // R2 2 of 2, G3 1 of 3.
  ASSERT_EQ(ControlNamed<QTableWidget>(history, "tblShares")->rowCount(), 2);
  EXPECT_EQ(ControlNamed<QTableWidget>(history, "tblShares")->item(0, 0)->text(),
            QStringLiteral("R2"));
  EXPECT_EQ(ControlNamed<QTableWidget>(history, "tblShares")->item(0, 3)->text(),
            QStringLiteral("100 %"));
  EXPECT_EQ(ControlNamed<QTableWidget>(history, "tblShares")->item(1, 1)->text(),
            QStringLiteral("3"));
  EXPECT_EQ(ControlNamed<QTableWidget>(history, "tblShares")->item(1, 2)->text(),
            QStringLiteral("1"));
  EXPECT_EQ(ControlNamed<QTableWidget>(history, "tblShares")->item(1, 3)->text(),
            QStringLiteral("33 %"));

  // Rows played, columns answered: R2 G3 M1.
  auto* heat = ControlNamed<QTableWidget>(history, "tblConfusion");
  ASSERT_EQ(heat->rowCount(), 3);
  EXPECT_EQ(heat->verticalHeaderItem(1)->text(), QStringLiteral("G3"));
  EXPECT_EQ(heat->horizontalHeaderItem(2)->text(), QStringLiteral("M1"));
  EXPECT_EQ(heat->item(1, 2)->text(), QStringLiteral("2"));
  EXPECT_EQ(heat->item(1, 2)->data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("G3 answered as M1 2 times"));
  EXPECT_EQ(heat->item(0, 0)->data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("R2 answered right 2 times"));
  EXPECT_NE(heat->item(1, 2)->background().color(), heat->item(0, 1)->background().color())
      << "a confusion is coloured, an empty cell is not";
  EXPECT_EQ(Label(history, "lblConfused")->text(),
            QStringLiteral("You hear G3 as M1 in 2 of 3 rounds."));

  history.showNamingRounds({});
  EXPECT_EQ(ControlNamed<QTableWidget>(history, "tblConfusion")->rowCount(), 0);
  EXPECT_EQ(Label(history, "lblNaming")->text(),
            QStringLiteral("No rounds yet: Practice - Name the swaras starts one."));
}

// The whole program with the drone's output over the paced test output: the
// Practice menu opens the window at the main window's sruthi, a round plays
// through the program's drone output, and a play request of the main window
// ends its sound first, and an open History shows the answered round. The
// settings and the history go to a temporary home.
class NameSwarasInTheProgramTest : public AppFixture {
 protected:
  NameSwarasInTheProgramTest()
      : previousConfig_(qgetenv("XDG_CONFIG_HOME")), previousData_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder.Path() / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  ~NameSwarasInTheProgramTest() override {
    app.reset();
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", previousConfig_},
                                      std::pair{"XDG_DATA_HOME", previousData_}}) {
      if (value.isNull()) {
        qunsetenv(name);
      } else {
        qputenv(name, value);
      }
    }
  }

 private:
  QByteArray previousConfig_;
  QByteArray previousData_;
};

TEST_F(NameSwarasInTheProgramTest, MenuOpensItAndAPlayRequestEndsItsSound) {
  const std::string raw = folder.File("silence.raw");
  const std::vector<std::int16_t> silence(44100);
  testing::WriteRawSamples(raw, silence.data(), silence.size());
  testing::TestMicrophone m;
  m.rawFile = raw;
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder.File("drone.raw");
  testing::UseAlsaConfig(
      testing::WriteTestMicrophoneConfig(folder.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m));
  ::unsetenv("NADAVEX_ALSA_DEVICE");

  startApp();
  ASSERT_TRUE(started);
  QAction* entry = app->window().findChild<QAction*>(QStringLiteral("mnuNameSwaras"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("&Name the swaras…"));
  entry->trigger();
  NameSwarasWindow* w = app->practice().nameSwaras().window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ComboBox(*w, "cboKey")->currentText(), QStringLiteral("E  (3)"));

  Button(*w, "cmdNewRound")->click();
  EXPECT_TRUE(Label(*w, "lblStatus")->text().isEmpty())
      << Label(*w, "lblStatus")->text().toStdString();
  ASSERT_TRUE(ProcessUntil([&] {
    return std::filesystem::exists(m.playbackFile) &&
           std::filesystem::file_size(m.playbackFile) > 4000u;
  }));
  EXPECT_TRUE(w->soundPlaying());
  const std::size_t rendersBefore = synth.renders.size();
  Button(app->window(), "cmdSa")->click();  // plays Sa: this mode's sound ends first
  EXPECT_FALSE(w->soundPlaying());
  EXPECT_GT(synth.renders.size(), rendersBefore);
  // An open History shows the round as soon as it is answered.
  app->earTest().showHistory();
  EXPECT_EQ(Label(HistoryWindowOf(*app), "lblNaming")->text(),
            QStringLiteral("No rounds yet: Practice - Name the swaras starts one."));
  AnswerButton(*w, 0)->click();
  for (std::size_t i = 1; w->session().Phase() != naming::NamingPhase::kAnswered; ++i) {
    AnswerButton(*w, i % AnswerButtons(*w).size())->click();
  }
  EXPECT_EQ(ReadNamingHistory((folder.Path() / "data" / "nadavex" / "history.sqlite3").string())
                .rounds.size(),
            1u);
  EXPECT_EQ(Label(HistoryWindowOf(*app), "lblNaming")->text(), QStringLiteral("1 round answered."));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "config" / "nadavex" / "nadavex.conf"));
}

}  // namespace
}  // namespace nadavex
