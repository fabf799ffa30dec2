// The varisai window on the offscreen platform over fakes: a screen reader
// finds its controls by name and presses its buttons; Listen plays the
// notes and the clicks while the tala keeper runs; Sing over a generated
// take ends in a report that flags the swara sung off, kept in the history
// and shown on the exercise's History page; a raga lacking a degree is
// refused with its message.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <set>

#include "fake_sing_devices.h"
#include "practice/history/varisai_reports.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "temp_folder.h"
#include "ui/tala_beats_view.h"
#include "ui/varisai_notes.h"
#include "ui/varisai_trace_view.h"
#include "ui/varisai_window.h"
#include "varisai_singing.h"
#include "window_controls.h"

namespace nadavex {
namespace {

template <typename Done>
bool ProcessUntil(Done done, int ms = 25000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

QString LabelOf(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  const auto labels = a->relations(QAccessible::Label);
  return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

void Press(QWidget* button) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(a->actionInterface(), nullptr);
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // A screen reader's Press animates the click, which comes a moment later.
  QTest::qWait(200);
}

void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text, Qt::MatchContains);
  ASSERT_GE(index, 0) << text.toStdString();
  box->setCurrentIndex(index);
}

class VarisaiWindowTest : public ::testing::Test {
 protected:
  VarisaiWindowTest() {
    output.realTime = true;
    microphone.loseAtEnd = false;
  }

  std::unique_ptr<VarisaiWindow> MakeWindow(bool withNotes = true) {
    VarisaiParts parts{microphone,
                       output,
                       [] { return pitch::MakeAubioPitchDetector(); },
                       [](double) { return std::make_unique<testing::ConstantDrone>(); },
                       nullptr,
                       [this] { ++otherSoundStops; },
                       folder.File("history.sqlite3")};
    if (withNotes) {
      parts.notesOf = [this](bool flute) {
        fluteAsked = flute;
        return [](double, double seconds) {
          return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 11025 * 0.8), 700);
        };
      };
    }
    return std::make_unique<VarisaiWindow>(std::move(parts));
  }

  testing::TempFolder folder;
  testing::FakeCapture microphone;
  testing::FakeOutput output;
  int otherSoundStops = 0;
  bool fluteAsked = false;
};

TEST_F(VarisaiWindowTest, AScreenReaderFindsTheControlsByName) {
  auto window = MakeWindow();
  window->show();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
  EXPECT_EQ(window->objectName(), QStringLiteral("frmVarisai"));
  EXPECT_EQ(LabelOf(ComboBox(*window, "cboRaga")), QStringLiteral("Raga"));
  EXPECT_EQ(LabelOf(ComboBox(*window, "cboExercise")), QStringLiteral("Exercise"));
  EXPECT_EQ(LabelOf(SpinBox(*window, "spnTempo")), QStringLiteral("Tempo"));
  EXPECT_EQ(LabelOf(ComboBox(*window, "cboSpeed")), QStringLiteral("Speed"));
  EXPECT_EQ(LabelOf(ComboBox(*window, "cboKey")), QStringLiteral("Sa key"));
  EXPECT_EQ(LabelOf(ComboBox(*window, "cboInstrument")), QStringLiteral("Instrument"));
  EXPECT_EQ(LabelOf(SpinBox(*window, "spnPitchTolerance")), QStringLiteral("Pitch within"));
  EXPECT_EQ(LabelOf(SpinBox(*window, "spnTimingTolerance")), QStringLiteral("Timing within"));
  EXPECT_EQ(Slider(*window, "sldVolume")->accessibleName(), QStringLiteral("Drone volume"));
  EXPECT_EQ(SpinBox(*window, "spnFine")->accessibleName(), QStringLiteral("Sa fine tuning"));
  EXPECT_EQ(SpinBox(*window, "spnTempo")->minimum(), 30);
  EXPECT_EQ(SpinBox(*window, "spnTempo")->maximum(), 120);
  EXPECT_EQ(ComboBox(*window, "cboSpeed")->count(), 3);
  EXPECT_EQ(ComboBox(*window, "cboKey")->count(), 12);
  EXPECT_TRUE(CheckBox(*window, "chkClicks")->isChecked());  // the tala clicks at first

  // The tala keeper at rest shows the first beat of Adi.
  EXPECT_EQ(Label(*window, "lblBeat")->accessibleName(), QStringLiteral("Beat 1 of 8"));
  EXPECT_EQ(Label(*window, "lblAction")->accessibleName(), QStringLiteral("Action: Clap"));
  EXPECT_EQ(Label(*window, "lblPart")->accessibleName(), QStringLiteral("Anga: Laghu"));

  // A Toggle on an item of the closed list chooses it.
  QAccessibleInterface* list =
      QAccessible::queryAccessibleInterface(ComboBox(*window, "cboSpeed"))->child(0);
  ASSERT_NE(list, nullptr);
  list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(ComboBox(*window, "cboSpeed")->currentIndex(), 1);

  // Sa comes from the main window.
  window->setStartingPoint(220.0);
  EXPECT_EQ(Label(*window, "lblSa")->text(), QStringLiteral("Sa = 220.0 Hz"));

  // A chapu exercise shows its groups.
  Choose(ComboBox(*window, "cboExercise"), QStringLiteral("Jhampa"));
  EXPECT_EQ(Label(*window, "lblPart")->accessibleName(), QStringLiteral("Anga: Laghu"));
}

// The notation, the status line and the worst swaras wrap their text; the
// window makes room for their lines instead of laying them over the trace,
// which would then be drawn whole at every frame.
TEST_F(VarisaiWindowTest, NoWidgetLiesOverAnotherWhateverTheLabelsWrapTo) {
  auto window = MakeWindow();
  window->resize(640, 480);  // as a window never shown is placed
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QWidget& page = *ControlNamed<QTabWidget>(*window, "tabPages")->widget(0);
  EXPECT_EQ(Overlapping(page), "");
  const int trace = ControlNamed<VarisaiTraceView>(*window, "picTrace")->height();

  microphone.openError =
      "The microphone \"default\" could not be opened: the sound server refuses the stream, as "
      "it does when another program holds the device alone. Close that program or choose another "
      "microphone.";
  Button(*window, "cmdSing")->click();
  // The status line's new lines, then the page's new minimum, reach the
  // window through the tabs' layouts.
  const QLabel& status = *Label(*window, "lblStatus");
  const auto tableBottom = [&] {
    return Table(*window, "tblReport")
        ->mapTo(window.get(), QPoint(0, Table(*window, "tblReport")->height()))
        .y();
  };
  ProcessUntil(
      [&] {
        return status.height() > status.fontMetrics().height() && Overlapping(page).empty() &&
               tableBottom() <= window->height();
      },
      2000);
  ASSERT_GT(status.height(), status.fontMetrics().height());  // two lines or more
  EXPECT_EQ(Overlapping(page), "");
  EXPECT_LE(tableBottom(), window->height());
  EXPECT_EQ(ControlNamed<VarisaiTraceView>(*window, "picTrace")->height(), trace);
}

TEST_F(VarisaiWindowTest, ARagaLackingADegreeIsRefusedWithItsMessage) {
  auto window = MakeWindow();
  Choose(ComboBox(*window, "cboRaga"), QStringLiteral("Mohanam"));
  EXPECT_FALSE(Button(*window, "cmdListen")->isEnabled());
  EXPECT_FALSE(Button(*window, "cmdSing")->isEnabled());
  EXPECT_TRUE(Label(*window, "lblStatus")->text().contains(QStringLiteral("Mohanam has no M, N")))
      << Label(*window, "lblStatus")->text().toStdString();
  Choose(ComboBox(*window, "cboRaga"), QStringLiteral("Mayamalavagowla"));
  EXPECT_TRUE(Button(*window, "cmdListen")->isEnabled());
}

TEST_F(VarisaiWindowTest, ListenPlaysTheTrackWhileTheTalaKeeperRuns) {
  auto window = MakeWindow();
  SpinBox(*window, "spnTempo")->setValue(120);
  Choose(ComboBox(*window, "cboInstrument"), QStringLiteral("Flute"));
  Press(Button(*window, "cmdListen"));
  EXPECT_TRUE(window->busy());
  EXPECT_TRUE(fluteAsked);
  EXPECT_GE(otherSoundStops, 1);
  EXPECT_FALSE(Button(*window, "cmdSing")->isEnabled());
  EXPECT_TRUE(Button(*window, "cmdStop")->isEnabled());
  EXPECT_EQ(Label(*window, "lblAvartanam")->text(), QStringLiteral("Count-in"));
  // Beat 2 of the count-in, half a second in at 120 beats a minute.
  ASSERT_TRUE(ProcessUntil(
      [&] { return ControlNamed<TalaBeatsView>(*window, "picBeats")->beat() == 1; }, 5000));
  EXPECT_EQ(Label(*window, "lblAction")->text(), QStringLiteral("Little finger"));
  // The first swara is marked when the exercise begins, after 4 s.
  ASSERT_TRUE(ProcessUntil(
      [&] {
        return Label(*window, "lblNotation")->accessibleName() == QStringLiteral("Notation, now S");
      },
      8000));
  EXPECT_EQ(Label(*window, "lblAvartanam")->text(), QStringLiteral("Avartanam 1 of 2"));
  // The notation runs by the session's clock, ahead of what a loaded
  // machine has yet written: wait until the first note has reached the output.
  constexpr std::size_t kIntoTheFirstNote = 4 * 11025 + 2000;
  ASSERT_TRUE(ProcessUntil([&] { return output.Written().size() > kIntoTheFirstNote; }, 5000));
  Press(Button(*window, "cmdStop"));
  EXPECT_FALSE(window->busy());
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }, 3000));
  // The drone's constant and the notes over it reached the output.
  const std::vector<std::int16_t> written = output.Written();
  ASSERT_GT(written.size(), kIntoTheFirstNote);
  EXPECT_NE(written[kIntoTheFirstNote], written[3 * 11025 + 2000]);
}

TEST_F(VarisaiWindowTest, ASungTakeEndsInAReportKeptInTheHistory) {
  auto window = MakeWindow();
  Choose(ComboBox(*window, "cboRaga"), QStringLiteral("Shankarabharanam"));
  SpinBox(*window, "spnTempo")->setValue(120);
  window->setStartingPoint(146.8);

  // The take as the microphone hears it: the count-in silent, then the
  // exercise with its third swara (G3) sung 30 cents sharp.
  static const music::RagaCatalog ragas;
  const auto plan =
      varisai::PlanExercise({"sarali-1", "Shankarabharanam", 120, 1, window->saHz()}, ragas);
  ASSERT_TRUE(plan.Ok()) << plan.Error();
  std::vector<testing::SungSwara> sung(plan.Value().swaras.size());
  sung[2].centsOff = 30;
  testing::VarisaiVoice voice;
  voice.saHz = window->saHz();
  voice.vibratoGrowSeconds = 0.15;
  microphone.samples = testing::SingVarisai(plan.Value().swaras, sung, voice).samples;

  // The microphone hands out the take as it would be sung.
  microphone.realTime = true;
  Press(Button(*window, "cmdSing"));
  ASSERT_TRUE(ProcessUntil([&] { return window->report().has_value(); }))
      << Label(*window, "lblStatus")->text().toStdString();
  EXPECT_FALSE(window->busy());
  EXPECT_EQ(microphone.closes, 1);
  EXPECT_TRUE(ProcessUntil([&] { return output.closes == 1; }, 3000));

  const varisai::TakeReport& report = *window->report();
  std::set<std::size_t> flagged;
  for (std::size_t i = 0; i < report.swaras.size(); ++i) {
    if (!report.swaras[i].right) flagged.insert(i);
  }
  EXPECT_EQ(flagged, std::set<std::size_t>{2});
  EXPECT_EQ(Table(*window, "tblReport")->rowCount(), static_cast<int>(report.swaras.size()));
  EXPECT_EQ(Table(*window, "tblReport")->item(2, 0)->text(), QStringLiteral("G3"));
  EXPECT_EQ(Table(*window, "tblReport")->item(2, 4)->text(), QStringLiteral("off"));
  EXPECT_TRUE(Label(*window, "lblWorst")->text().contains(QStringLiteral("G3 in the ascent is")))
      << Label(*window, "lblWorst")->text().toStdString();
  EXPECT_TRUE(Label(*window, "lblScore")->text().startsWith(QStringLiteral("Score 94 %")))
      << Label(*window, "lblScore")->text().toStdString();
  EXPECT_GT(window->lastReportMs(), 0.0);
  std::printf("report made and shown in %.1f ms after the take's end\n", window->lastReportMs());

  // A wider pitch tolerance scores the take again.
  SpinBox(*window, "spnPitchTolerance")->setValue(45);
  EXPECT_TRUE(Label(*window, "lblScore")->text().startsWith(QStringLiteral("Score 100 %")));

  // The report is in the history and on the exercise's History page.
  const VarisaiReportsRead read = ReadVarisaiReports(folder.File("history.sqlite3"), "sarali-1");
  const std::vector<VarisaiReportRecord>& kept = read.reports;
  ASSERT_EQ(kept.size(), 1u) << read.message;
  EXPECT_EQ(kept[0].raga, "Dheerasankarabharanam");  // melakarta 29
  EXPECT_NEAR(kept[0].score, 15.0 / 16.0, 1e-9);
  ControlNamed<QTabWidget>(*window, "tabPages")->setCurrentIndex(1);
  EXPECT_EQ(Table(*window, "tblHistory")->rowCount(), 1);
  EXPECT_EQ(Table(*window, "tblHistory")->item(0, 4)->text(), QStringLiteral("94 %"));
  EXPECT_TRUE(Label(*window, "lblHistorySummary")->text().contains(QStringLiteral("1 sessions")))
      << Label(*window, "lblHistorySummary")->text().toStdString();
  // The take replays: its voice, brought to the output's rate, over the
  // drone and the clicks, while the trace follows it.
  ASSERT_TRUE(Button(*window, "cmdReplayTake")->isEnabled());
  const std::size_t before = output.Written().size();
  Press(Button(*window, "cmdReplayTake"));
  EXPECT_TRUE(window->busy());
  ASSERT_TRUE(ProcessUntil([&] { return output.Written().size() > before + 11025; }, 5000));
  Press(Button(*window, "cmdStop"));
  EXPECT_FALSE(window->busy());
  EXPECT_TRUE(Button(*window, "cmdReplayTake")->isEnabled());

  // Another exercise: the report and the replay go with the take's choices.
  Choose(ComboBox(*window, "cboExercise"), QStringLiteral("Janta"));
  EXPECT_EQ(Table(*window, "tblHistory")->rowCount(), 0);
  EXPECT_FALSE(window->report().has_value());
  EXPECT_FALSE(Button(*window, "cmdReplayTake")->isEnabled());
  EXPECT_EQ(Table(*window, "tblReport")->rowCount(), 0);
}

TEST_F(VarisaiWindowTest, AMicrophoneThatFailsToOpenPlaysNothing) {
  microphone.openError = "The microphone \"fake\" could not be opened: it is busy.";
  auto window = MakeWindow();
  Press(Button(*window, "cmdSing"));
  EXPECT_FALSE(window->busy());
  EXPECT_EQ(output.opens, 0);
  EXPECT_EQ(Label(*window, "lblStatus")->text(), QString::fromStdString(microphone.openError));
}

// The period of `samples` at 11025 Hz, by the strongest autocorrelation
// between `shortest` and `longest` samples, refined by a parabola.
double PeriodOf(const std::vector<std::int16_t>& samples, int shortest, int longest) {
  const auto at = [&](int lag) {
    double sum = 0;
    for (std::size_t i = 2000; i + static_cast<std::size_t>(lag) < samples.size(); ++i) {
      sum += static_cast<double>(samples[i]) * samples[i + static_cast<std::size_t>(lag)];
    }
    return sum;
  };
  int best = shortest;
  for (int lag = shortest; lag <= longest; ++lag) {
    if (at(lag) > at(best)) best = lag;
  }
  const double a = at(best - 1), b = at(best), c = at(best + 1);
  return best + 0.5 * (a - c) / (a - 2 * b + c);
}

// Listen's notes come from the program's note renderer: each starts at
// once (the script's lead-in rest is left out), lasts as long as its place
// and sounds its pitch, the flute two octaves over its written Sa as in the
// main window.
TEST(VarisaiNotes, TheRenderersNotesStartAtOnceAtTheirPitch) {
  RendererNotes renderer(NADAVEX_BIN_DIR);
  struct Case {
    bool flute;
    double hz;
    double soundsHz;
  };
  for (const Case& c : {Case{false, 220.0, 220.0}, Case{true, 110.0, 440.0}}) {
    SCOPED_TRACE(c.flute ? "flute" : "veena");
    const music::Outcome<varisai::NoteSamples> notes = renderer.For(c.flute);
    ASSERT_TRUE(notes.Ok()) << notes.Error();
    const std::vector<std::int16_t> note = notes.Value()(c.hz, 0.5);
    ASSERT_GE(note.size(), 5000u);
    EXPECT_LE(note.size(), 6000u);
    double early = 0;
    for (std::size_t i = 0; i < 220; ++i) early = std::max(early, std::abs(double(note[i])));
    EXPECT_GT(early, 300.0) << "the note sounds within 20 ms";
    const double period = PeriodOf(note, static_cast<int>(11025 / c.soundsHz * 0.8),
                                   static_cast<int>(11025 / c.soundsHz * 1.2));
    EXPECT_NEAR(11025 / period, c.soundsHz, c.soundsHz * 0.01);
  }
}

}  // namespace
}  // namespace nadavex
