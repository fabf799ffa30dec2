/*
 * Runs the varisai practice window: choosing an exercise, hearing it, singing it against the tala,
 * and reading the report and the history. choiceChanged turns the choices into plan_, on which the
 * rest depends. listen, sing and replay each lay a track, start it through startTrack and enter a
 * Mode through setBusy, whose timer calls refresh to follow the sound. A sung take ends in
 * finishTake, which measures, shows and stores it, while stop leaves any mode without a report.
 * heardOffset_ links the microphone's clock to the track's.
 */
#include "ui/varisai_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "music/cents.h"
#include "playback/first_sample_stamp.h"
#include "practice/history/varisai_reports.h"
#include "practice/sing/just_swaras.h"
#include "practice/varisai_practice/track_drone_source.h"
#include "tuning/control_plays.h"
#include "tuning/tuning_state.h"
#include "ui/combo_box_access.h"
#include "ui/named_labels.h"
#include "ui/practice_window.h"
#include "ui/sa_key_controls.h"
#include "ui/tala_beats_view.h"
#include "ui/varisai_trace_view.h"
#include "ui/wrapped_text_room.h"

namespace nadavex {

namespace {

constexpr int kRefreshMs = 50;           // 20 frames a second, as Sing along
constexpr int kHiddenRefreshMs = 200;    // off screen only the tala's labels follow
constexpr double kTailSeconds = 0.1;     // heard past the last avartanam
constexpr double kListenTail = 0.5;      // Listen plays on this long
constexpr double kLiveConfidence = 0.8;  // the live trace's gate, as the report's
constexpr double kLiveMinDb = -45.0;
// refresh compares the status line with this text to see whether the count-in message is still up.
// sing shows the same words, and the two have to stay identical for the change to "Sing." to
// happen.
const QString kCountInText = QStringLiteral("Count-in: sing from the next avartanam.");

// Enlarges the default font by `scale`, so the labels follow the user's font size. The label has
// no parent until a layout takes it.
QLabel* BigLabel(double scale, const QString& name) {
  auto* label = new QLabel;
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * scale);
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setAccessibleName(name);
  return label;
}

// The sign is decided after rounding, so a small deviation gets none: 0.4 gives "0", 3.6 gives
// "+4" and -2.6 gives "-3".
QString Signed(double value) {
  const long rounded = std::lround(value);
  return (rounded > 0 ? QStringLiteral("+") : QString()) + QString::number(rounded);
}

// A missing value shows as a dash, which keeps it apart from a measured 0.
QString Optional(const std::optional<double>& value, const QString& unit) {
  return value ? QString::number(std::lround(*value)) + unit : QStringLiteral("–");
}

// The flags leave out ItemIsEditable, so the cell can be selected but not typed into. The table
// owns the item once it is set.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

// drone_ and capture_ are built from parts_ after the argument has been moved into it, so parts_
// has to be declared before them in the class.
VarisaiWindow::VarisaiWindow(VarisaiParts parts, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      parts_(std::move(parts)),
      drone_(parts_.output),
      capture_(parts_.capture, parts_.makeDetector) {
  setObjectName(QStringLiteral("frmVarisai"));
  setWindowTitle(QStringLiteral("Varisai"));
  build();
  refreshTimer_.setInterval(kRefreshMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &VarisaiWindow::refresh);
  CloseOnEscape(*this);
}

// Stops recording and playback while the other members still exist.
VarisaiWindow::~VarisaiWindow() {
  capture_.Stop();
  drone_.Interrupt();
}

// The practice page comes first because the history page reads its exercise box. Tab index 1 is
// therefore the history, which choiceChanged relies on.
void VarisaiWindow::build() {
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("tabPages"));
  pages_->addTab(buildPracticePage(), QStringLiteral("&Practice"));
  pages_->addTab(buildHistoryPage(), QStringLiteral("Hist&ory"));
  setCentralWidget(pages_);
  // Connected once both pages exist: adding the first tab already emits currentChanged, and
  // refreshHistory needs the widgets of both pages.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { refreshHistory(); });
  // Fills the window for the default choices, as later changes do.
  choiceChanged();
}

// Builds the page from top to bottom. Default values are set before the signals are connected at
// the end, so choiceChanged does not run on a half-built page.
QWidget* VarisaiWindow::buildPracticePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* controls = new QGridLayout;
  layout->addLayout(controls);

  ragaBox_ = new QComboBox;
  ragaBox_->setObjectName(QStringLiteral("cboRaga"));
  // Each raga by its name, a melakarta with its number, and any common name
  // beside it: "29 Dheerashankarabharanam (Shankarabharanam)".
  for (const music::Raga& r : ragas_.All()) {
    QString text = QString::fromStdString(r.name);
    if (r.IsMelakarta()) text = QString::number(r.number) + QLatin1Char(' ') + text;
    if (!r.commonNames.empty()) {
      text += QStringLiteral(" (%1)").arg(QString::fromStdString(r.commonNames.front()));
    }
    // The item's data holds the bare raga name. currentPlan reads that and not the text shown,
    // which may carry a number and a common name.
    ragaBox_->addItem(text, QString::fromStdString(r.name));
  }
  // findData gives -1 when the raga is not in the list; the first entry is then chosen.
  ragaBox_->setCurrentIndex(std::max(0, ragaBox_->findData(QStringLiteral("Mayamalavagowla"))));
  exerciseBox_ = new QComboBox;
  exerciseBox_->setObjectName(QStringLiteral("cboExercise"));
  for (const music::Exercise& e : music::Exercises()) {
    // When the tala cannot be found, its id stands in for the name in the caption.
    const auto tala = music::TalaById(e.talaId);
    exerciseBox_->addItem(
        QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(e.title),
            tala.Ok() ? QString::fromStdString(tala.Value().name) : QString::fromUtf8(e.talaId)),
        QString::fromUtf8(e.id));
  }
  tempoBox_ = new QSpinBox;
  tempoBox_->setObjectName(QStringLiteral("spnTempo"));
  tempoBox_->setRange(static_cast<int>(varisai::kMinBpm), static_cast<int>(varisai::kMaxBpm));
  tempoBox_->setValue(60);
  tempoBox_->setSuffix(QStringLiteral(" beats a minute"));
  speedBox_ = new QComboBox;
  speedBox_->setObjectName(QStringLiteral("cboSpeed"));
  // The order is part of the meaning: currentPlan takes the index plus 1 as the speed, so index 2
  // is speed 3.
  speedBox_->addItems({QStringLiteral("1 (one swara a beat)"), QStringLiteral("2 (two a beat)"),
                       QStringLiteral("3 (four a beat)")});
  keyBox_ = MakeSaKeyBox();
  fineBox_ = MakeSaFineBox();
  saLabel_ = new QLabel;
  saLabel_->setObjectName(QStringLiteral("lblSa"));
  instrumentBox_ = new QComboBox;
  instrumentBox_->setObjectName(QStringLiteral("cboInstrument"));
  // Index 1 means the flute in listen and in trackOf, so the order cannot change alone.
  instrumentBox_->addItems({QStringLiteral("Veena"), QStringLiteral("Flute")});
  clicksBox_ = new QCheckBox(QStringLiteral("Tala &clicks"));
  clicksBox_->setObjectName(QStringLiteral("chkClicks"));
  clicksBox_->setChecked(true);
  volumeSlider_ = new QSlider(Qt::Horizontal);
  volumeSlider_->setObjectName(QStringLiteral("sldVolume"));
  volumeSlider_->setRange(0, 100);
  volumeSlider_->setValue(60);
  volumeSlider_->setAccessibleName(QStringLiteral("Drone volume"));

  controls->addWidget(BuddyCaption(QStringLiteral("&Raga:"), QStringLiteral("Raga"), ragaBox_), 0,
                      0);
  controls->addWidget(ragaBox_, 0, 1);
  controls->addWidget(
      BuddyCaption(QStringLiteral("&Exercise:"), QStringLiteral("Exercise"), exerciseBox_), 0, 2);
  controls->addWidget(exerciseBox_, 0, 3, 1, 2);
  controls->addWidget(BuddyCaption(QStringLiteral("Te&mpo:"), QStringLiteral("Tempo"), tempoBox_),
                      1, 0);
  controls->addWidget(tempoBox_, 1, 1);
  controls->addWidget(BuddyCaption(QStringLiteral("Spee&d:"), QStringLiteral("Speed"), speedBox_),
                      1, 2);
  controls->addWidget(speedBox_, 1, 3, 1, 2);
  controls->addWidget(BuddyCaption(QStringLiteral("&Sa key:"), QStringLiteral("Sa key"), keyBox_),
                      2, 0);
  controls->addWidget(keyBox_, 2, 1);
  controls->addWidget(fineBox_, 2, 2);
  controls->addWidget(saLabel_, 2, 3);
  controls->addWidget(
      BuddyCaption(QStringLiteral("I&nstrument:"), QStringLiteral("Instrument"), instrumentBox_), 3,
      0);
  controls->addWidget(instrumentBox_, 3, 1);
  controls->addWidget(clicksBox_, 3, 2);
  auto* volumeCaption = new QLabel(QStringLiteral("Drone &volume:"));
  // The buddy lets Alt+V in the caption move the focus to the slider.
  volumeCaption->setBuddy(volumeSlider_);
  controls->addWidget(volumeCaption, 3, 3);
  controls->addWidget(volumeSlider_, 3, 4);

  auto* buttons = new QHBoxLayout;
  listenButton_ = new QPushButton(QStringLiteral("&Listen"));
  listenButton_->setObjectName(QStringLiteral("cmdListen"));
  singButton_ = new QPushButton(QStringLiteral("Sin&g"));
  singButton_->setObjectName(QStringLiteral("cmdSing"));
  stopButton_ = new QPushButton(QStringLiteral("S&top"));
  stopButton_->setObjectName(QStringLiteral("cmdStop"));
  // setBusy turns this on while something plays or records.
  stopButton_->setEnabled(false);
  replayButton_ = new QPushButton(QStringLiteral("Replay ta&ke"));
  replayButton_->setObjectName(QStringLiteral("cmdReplayTake"));
  replayButton_->setEnabled(false);
  buttons->addWidget(listenButton_);
  buttons->addWidget(singButton_);
  buttons->addWidget(stopButton_);
  buttons->addWidget(replayButton_);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // The tala keeper: the beat, the hand's action, the anga or group and
  // the avartanam, large enough to follow from a distance.
  auto* keeper = new QHBoxLayout;
  beatLabel_ = BigLabel(3.0, QStringLiteral("Beat"));
  beatLabel_->setObjectName(QStringLiteral("lblBeat"));
  actionLabel_ = BigLabel(2.2, QStringLiteral("Action"));
  actionLabel_->setObjectName(QStringLiteral("lblAction"));
  partLabel_ = BigLabel(1.4, QStringLiteral("Anga"));
  partLabel_->setObjectName(QStringLiteral("lblPart"));
  avartanamLabel_ = BigLabel(1.4, QStringLiteral("Avartanam"));
  avartanamLabel_->setObjectName(QStringLiteral("lblAvartanam"));
  keeper->addWidget(beatLabel_, 1);
  keeper->addWidget(actionLabel_, 2);
  auto* keeperSide = new QVBoxLayout;
  keeperSide->addWidget(partLabel_);
  keeperSide->addWidget(avartanamLabel_);
  keeper->addLayout(keeperSide, 2);
  layout->addLayout(keeper);
  beatsView_ = new TalaBeatsView;
  beatsView_->setObjectName(QStringLiteral("picBeats"));
  layout->addWidget(beatsView_);

  notationLabel_ = new QLabel;
  notationLabel_->setObjectName(QStringLiteral("lblNotation"));
  notationLabel_->setWordWrap(true);
  // showNotation marks the current swara with HTML, and therefore escapes the notation's own text.
  notationLabel_->setTextFormat(Qt::RichText);
  notationLabel_->setAccessibleName(QStringLiteral("Notation"));
  layout->addWidget(notationLabel_);

  trace_ = new VarisaiTraceView;
  trace_->setObjectName(QStringLiteral("picTrace"));
  // The trace and the report table both have stretch 1 and share the height that is left over.
  layout->addWidget(trace_, 1);

  statusLine_ = new QLabel;
  statusLine_->setObjectName(QStringLiteral("lblStatus"));
  statusLine_->setWordWrap(true);
  statusLine_->setAccessibleName(QStringLiteral("Status"));
  layout->addWidget(statusLine_);

  // The report and its tolerances.
  auto* tolerances = new QHBoxLayout;
  pitchToleranceBox_ = new QSpinBox;
  pitchToleranceBox_->setObjectName(QStringLiteral("spnPitchTolerance"));
  pitchToleranceBox_->setRange(1, 100);
  pitchToleranceBox_->setValue(15);
  pitchToleranceBox_->setPrefix(QStringLiteral("±"));
  pitchToleranceBox_->setSuffix(QStringLiteral(" cents"));
  timingToleranceBox_ = new QSpinBox;
  timingToleranceBox_->setObjectName(QStringLiteral("spnTimingTolerance"));
  timingToleranceBox_->setRange(5, 500);
  timingToleranceBox_->setSingleStep(5);
  timingToleranceBox_->setValue(60);
  timingToleranceBox_->setPrefix(QStringLiteral("±"));
  timingToleranceBox_->setSuffix(QStringLiteral(" ms"));
  tolerances->addWidget(BuddyCaption(QStringLiteral("Pitc&h within:"),
                                     QStringLiteral("Pitch within"), pitchToleranceBox_));
  tolerances->addWidget(pitchToleranceBox_);
  tolerances->addWidget(BuddyCaption(QStringLiteral("Timing &within:"),
                                     QStringLiteral("Timing within"), timingToleranceBox_));
  tolerances->addWidget(timingToleranceBox_);
  scoreLabel_ = new QLabel;
  scoreLabel_->setObjectName(QStringLiteral("lblScore"));
  scoreLabel_->setAccessibleName(QStringLiteral("Score"));
  tolerances->addWidget(scoreLabel_, 1);
  layout->addLayout(tolerances);
  worstLabel_ = new QLabel;
  worstLabel_->setObjectName(QStringLiteral("lblWorst"));
  worstLabel_->setWordWrap(true);
  worstLabel_->setAccessibleName(QStringLiteral("Worst swaras"));
  // Lets the user select the text with the mouse and copy it.
  worstLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(worstLabel_);
  reportTable_ = new QTableWidget(0, 5);
  reportTable_->setObjectName(QStringLiteral("tblReport"));
  reportTable_->setHorizontalHeaderLabels({QStringLiteral("Swara"), QStringLiteral("Beat"),
                                           QStringLiteral("Pitch, cents"),
                                           QStringLiteral("Timing, ms"), QStringLiteral("Result")});
  reportTable_->verticalHeader()->setVisible(false);
  reportTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Tab then leaves the table for the next control and does not step through its cells.
  reportTable_->setTabKeyNavigation(false);
  reportTable_->setAccessibleName(QStringLiteral("Report"));
  reportTable_->setMinimumHeight(120);
  layout->addWidget(reportTable_, 1);
  // The notation, the status line and the worst swaras wrap: the page makes
  // room for their lines, so that none lies over the trace (a trace
  // overlapped is drawn whole at every frame, the widgets over it too).
  KeepRoomForWrappedText(*page);

  for (QComboBox* box : {ragaBox_, exerciseBox_, speedBox_, keyBox_, instrumentBox_}) {
    ChooseOnItemToggle(*box);
    connect(box, &QComboBox::currentIndexChanged, this, &VarisaiWindow::choiceChanged);
  }
  connect(tempoBox_, &QSpinBox::valueChanged, this, &VarisaiWindow::choiceChanged);
  connect(fineBox_, &QSpinBox::valueChanged, this, &VarisaiWindow::choiceChanged);
  // The slider stays enabled while a track plays, so a change reaches the running source at once.
  // With no track the value is read at the next start.
  connect(volumeSlider_, &QSlider::valueChanged, this, [this] {
    if (track_ != nullptr) track_->SetDroneVolume(droneVolume());
  });
  connect(listenButton_, &QPushButton::clicked, this, &VarisaiWindow::listen);
  connect(singButton_, &QPushButton::clicked, this, &VarisaiWindow::sing);
  connect(stopButton_, &QPushButton::clicked, this, &VarisaiWindow::stop);
  connect(replayButton_, &QPushButton::clicked, this, &VarisaiWindow::replay);
  // A new tolerance measures the recorded frames again, so the take need not be sung again. The
  // stored history record keeps the tolerances it was made with.
  connect(pitchToleranceBox_, &QSpinBox::valueChanged, this, &VarisaiWindow::showReport);
  connect(timingToleranceBox_, &QSpinBox::valueChanged, this, &VarisaiWindow::showReport);
  return page;
}

QWidget* VarisaiWindow::buildHistoryPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  historySummary_ = new QLabel;
  historySummary_->setObjectName(QStringLiteral("lblHistorySummary"));
  historySummary_->setWordWrap(true);
  historySummary_->setAccessibleName(QStringLiteral("History summary"));
  layout->addWidget(historySummary_);
  // refreshHistory fills these columns by number, so the headers below and the cells there have to
  // change together.
  historyTable_ = new QTableWidget(0, 7);
  historyTable_->setObjectName(QStringLiteral("tblHistory"));
  historyTable_->setHorizontalHeaderLabels(
      {QStringLiteral("When"), QStringLiteral("Raga"), QStringLiteral("Speed"),
       QStringLiteral("Tempo"), QStringLiteral("Score"), QStringLiteral("Median |pitch|, cents"),
       QStringLiteral("Median |timing|, ms")});
  historyTable_->verticalHeader()->setVisible(false);
  historyTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  historyTable_->setTabKeyNavigation(false);
  historyTable_->setAccessibleName(QStringLiteral("Sessions of the exercise"));
  layout->addWidget(historyTable_, 1);
  return page;
}

double VarisaiWindow::saHz() const {
  return SaHzOf(*keyBox_, *fineBox_);
}

// Ignored while a track plays or a take runs, since the track was laid for the Sa it started with.
void VarisaiWindow::setStartingPoint(double saHz) {
  if (busy()) return;
  ShowSa(*keyBox_, *fineBox_, saHz);
}

// Turns the slider's 0 to 100 into a factor from 0 to 1; the default 60 gives 0.6.
double VarisaiWindow::droneVolume() const {
  return volumeSlider_->value() / 100.0;
}

void VarisaiWindow::updateSaLabel() {
  saLabel_->setText(QStringLiteral("Sa = %1 Hz").arg(saHz(), 0, 'f', 1));
}

void VarisaiWindow::setStatus(const QString& text) {
  ShowNamed(*statusLine_, QStringLiteral("Status"), text);
}

// Reads the widgets into a choice and lets PlanExercise judge it. A refusal carries the message
// that choiceChanged puts in the status line.
music::Outcome<varisai::ExercisePlan> VarisaiWindow::currentPlan() const {
  varisai::PracticeChoice choice;
  choice.exerciseId = exerciseBox_->currentData().toString().toStdString();
  choice.ragaName = ragaBox_->currentData().toString().toStdString();
  choice.bpm = tempoBox_->value();
  choice.speed = speedBox_->currentIndex() + 1;
  choice.saHz = saHz();
  return varisai::PlanExercise(choice, ragas_);
}

// Rebuilds everything that depends on the choices: the plan, the notation, the tala and the
// trace's bands. The last take is dropped with them, because its frames were measured against the
// old plan.
void VarisaiWindow::choiceChanged() {
  updateSaLabel();
  // While something runs, plan_ has to stay the one its track was laid from; only the Sa label has
  // been updated by now.
  if (busy()) return;
  auto plan = currentPlan();
  if (!plan.Ok()) {
    // An empty plan_ is what listen, sing, refresh and the show methods test before doing
    // anything.
    plan_.reset();
    setStatus(QString::fromStdString(plan.Error()));
    notationLabel_->clear();
    trace_->setSteps({}, 0);
    listenButton_->setEnabled(false);
    singButton_->setEnabled(false);
    return;
  }
  plan_ = std::move(plan.Value());
  setStatus(QString());
  // The last take's report belongs to the choices it was sung with.
  report_.reset();
  takeFrames_.clear();
  takeVoice_.clear();
  replayButton_->setEnabled(false);
  reportTable_->setRowCount(0);
  ShowNamed(*scoreLabel_, QStringLiteral("Score"), QString());
  ShowNamed(*worstLabel_, QStringLiteral("Worst swaras"), QString());
  listenButton_->setEnabled(true);
  singButton_->setEnabled(true);
  beatsView_->setTala(plan_->tala);
  std::vector<VarisaiTraceView::Step> steps;
  for (const varisai::ExpectedSwara& s : plan_->swaras) {
    // The ratio over Sa becomes cents: 3/2 is about 702 and the upper Sa, 2, is 1200.
    steps.push_back({s.onsetSeconds, s.lengthSeconds, 1200.0 * std::log2(s.ratio)});
  }
  trace_->setSteps(std::move(steps), pitchToleranceBox_->value());
  trace_->setPoints({});
  // A negative moment makes the trace show the whole exercise instead of a running window.
  trace_->setNow(-1);
  // -1 already stands for "no current swara", so -2 is used as a value that matches nothing. The
  // showNotation(-1) below then draws the new notation instead of returning early.
  shownSwara_ = -2;
  // Resets the beat key for the same reason, so that showMoment(0.0) redraws the labels for the
  // new tala.
  shownMoment_ = kNoMoment;
  showNotation(-1);
  showMoment(0.0);
  if (pages_->currentIndex() == 1) refreshHistory();
}

// Rebuilds the notation with the swara numbered `current` highlighted, or with none for -1. It
// runs at each timer tick, so it returns early while the swara stays the same.
void VarisaiWindow::showNotation(int current) {
  if (current == shownSwara_ || !plan_) return;
  shownSwara_ = current;
  QString html;
  QString spoken;
  for (const varisai::NotationToken& t : plan_->notation) {
    const QString text = QString::fromStdString(t.text).toHtmlEscaped();
    // Tokens with a negative number are not swaras of the plan; the first test keeps them unmarked
    // when `current` is -1.
    if (t.swara >= 0 && t.swara == current) {
      html +=
          QStringLiteral("<span style=\"background-color:#f0b040;\"><b>%1</b></span> ").arg(text);
      spoken = QString::fromStdString(t.text);
    } else {
      html += text + QLatin1Char(' ');
    }
  }
  notationLabel_->setText(html);
  // The accessible name carries just the swara to sing now, not the whole line of notation.
  notationLabel_->setAccessibleName(spoken.isEmpty() ? QStringLiteral("Notation")
                                                     : QStringLiteral("Notation, now ") + spoken);
}

// Updates the tala keeper for a moment on the track's clock, and leaves the labels alone until the
// beat changes.
void VarisaiWindow::showMoment(double seconds) {
  if (!plan_) return;
  const varisai::TalaClock clock = plan_->Clock();
  const varisai::TalaMoment m = clock.At(seconds);
  // Packs the moment into one number to compare. Count-in beats are negative, so beat 0 gives -1
  // and beat 3 gives -4; beat 5 of avartanam 2 gives 2005. The numbers stay distinct while an
  // avartanam has fewer than 1000 beats.
  const int shown = m.countIn ? -1 - m.beat : m.avartanam * 1000 + m.beat;
  if (shown == shownMoment_) return;
  shownMoment_ = shown;
  const music::Tala& tala = clock.Tala();
  // Beats are counted from 0 in the clock and from 1 on the screen.
  beatLabel_->setText(QString::number(m.beat + 1));
  beatLabel_->setAccessibleName(
      QStringLiteral("Beat %1 of %2").arg(m.beat + 1).arg(tala.BeatCount()));
  const QString action = QString::fromStdString(varisai::ActionText(tala, m.beat));
  ShowNamed(*actionLabel_, QStringLiteral("Action"), action);
  ShowNamed(*partLabel_, QStringLiteral("Anga"),
            QString::fromStdString(varisai::PartText(tala, m.what.part)));
  const QString avartanam =
      m.countIn ? QStringLiteral("Count-in")
                : QStringLiteral("Avartanam %1 of %2").arg(m.avartanam + 1).arg(plan_->avartanams);
  ShowNamed(*avartanamLabel_, QStringLiteral("Avartanam"), avartanam);
  beatsView_->setBeat(m.beat);
}

// Lays the exercise out in time and mixes it to samples. With empty `notes` no swara is given a
// sound, which is what sing and replay ask for.
std::vector<std::int16_t> VarisaiWindow::trackOf(const varisai::ExercisePlan& plan,
                                                 const varisai::NoteSamples& notes) const {
  static_assert(varisai::kTrackRate == sing::kDroneRate, "the track plays at the drone's rate");
  const bool flute = instrumentBox_->currentIndex() == 1;
  // The layout gets the flute's Sa multiplied by this factor. It is divided out again before
  // `notes` is called, because the note function applies the factor itself.
  const int factor = flute ? kFluteSaFactor : 1;
  // The count-in always clicks; the exercise only when asked.
  const varisai::TrackLayout layout = varisai::LayExerciseTrack(
      plan, {flute ? kInstrumentFlute : kInstrumentVeena,
             static_cast<float>(plan.choice.saHz * factor), 0, clicksBox_->isChecked()});
  varisai::TrackNoteSamples sounding;
  if (notes) {
    // The notes are asked for at their written pitch.
    sounding = [&notes, factor](const varisai::TrackNote& note) {
      // script[3] holds the length in hundredths of a second, so 50 asks for a note of 0.5 s.
      return music::Outcome<std::vector<std::int16_t>>::Of(
          notes(static_cast<double>(note.freq) / factor, note.script[3] / 100.0));
    };
  }
  const auto sums = varisai::SumTrack(layout, sounding);
  // When the notes cannot be summed, the result is an empty track.
  return sums.Ok() ? varisai::MixedTrack(sums.Value()) : std::vector<std::int16_t>{};
}

// Plays `track` over the drone and returns an empty string on success or the message on failure.
// Other sound is stopped first, so the two do not mix.
QString VarisaiWindow::startTrack(std::vector<std::int16_t> track) {
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  auto source = std::make_unique<varisai::TrackDroneSource>(
      parts_.makeDrone ? parts_.makeDrone(saHz()) : nullptr, std::move(track), droneVolume());
  // drone_ takes ownership of the source on the next line. This plain pointer is kept for the
  // volume slider, and stop and finishTake clear it when they interrupt the drone.
  track_ = source.get();
  const music::Outcome<void> started = drone_.Start(std::move(source), 1.0);
  if (started.Ok()) return {};
  // After a failed start the source is no longer ours to reach, so the slider must find no track.
  track_ = nullptr;
  return QString::fromStdString(started.Error());
}

void VarisaiWindow::listen() {
  if (busy() || !plan_) return;
  // Empty when there is no note source or when it supplies no notes for the instrument. The
  // exercise then starts with the tala alone, and the status line says so.
  const varisai::NoteSamples notes =
      parts_.notesOf ? parts_.notesOf(instrumentBox_->currentIndex() == 1) : nullptr;
  const QString error = startTrack(trackOf(*plan_, notes));
  if (!error.isEmpty()) {
    setStatus(error);
    return;
  }
  setStatus(notes ? QString()
                  : QStringLiteral("The instrument cannot be played: only the tala sounds."));
  trace_->setPoints({});
  // Comes last, because setBusy calls refresh at once and that reads the state prepared above.
  setBusy(Mode::kListening);
}

// Starts a take. The old report and voice are dropped only after the microphone has started, so a
// refused start leaves the last take available for replay.
void VarisaiWindow::sing() {
  if (busy() || !plan_) return;
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  // The microphone first: when it fails nothing plays.
  // The take ends when the learner has heard the last avartanam; the
  // microphone's own limit is a second later, should the output never start.
  const music::Outcome<void> started = capture_.Start(plan_->TotalSeconds() + kTailSeconds + 1.0);
  if (!started.Ok()) {
    setStatus(QString::fromStdString(started.Error()));
    return;
  }
  // The swaras are left out, so the learner sings against the drone and the clicks. A failure here
  // does not end the take, since the microphone is already running.
  const QString droneError = startTrack(trackOf(*plan_, nullptr));
  setStatus(droneError.isEmpty()
                ? QStringLiteral("Count-in: sing from the next avartanam.")
                : droneError + QStringLiteral(" The take goes on without the drone."));
  // These are reset before setBusy, whose immediate refresh already reads frames and the offset.
  framesShown_ = 0;
  // Zero until noteTrackStart learns when the output was first heard.
  heardOffset_ = 0.0;
  report_.reset();
  takeVoice_.clear();
  trace_->setPoints({});
  setBusy(Mode::kSinging);
}

// Plays the last take over a newly laid track without swaras. It needs the voice and the report: a
// take that was stopped or lost has no report.
void VarisaiWindow::replay() {
  if (busy() || !plan_ || takeVoice_.empty() || !report_) return;
  std::vector<std::int16_t> track = trackOf(*plan_, nullptr);
  // The voice as it was heard against the track.
  const auto late = std::min(
      takeVoice_.size(), static_cast<std::size_t>(std::lround(heardOffset_ * sing::kDroneRate)));
  // finishTake has brought the voice to the drone's rate, so voice and track can be added sample
  // by sample.
  varisai::AddVoice(
      track, std::vector<std::int16_t>(takeVoice_.begin() + static_cast<std::ptrdiff_t>(late),
                                       takeVoice_.end()));
  const QString error = startTrack(std::move(track));
  if (!error.isEmpty()) {
    setStatus(error);
    return;
  }
  setStatus(QStringLiteral("The take replayed."));
  setBusy(Mode::kReplaying);
}

// The one place where mode_ changes, together with the controls and the timer that depend on it. A
// caller entering a running mode has to have its track, offset and counters ready.
void VarisaiWindow::setBusy(Mode mode) {
  mode_ = mode;
  const bool idle = mode == Mode::kIdle;
  // The choices are locked while something runs, so the plan and the instrument cannot change
  // under it. The volume and the tolerances stay open.
  for (QWidget* w : std::initializer_list<QWidget*>{ragaBox_, exerciseBox_, tempoBox_, speedBox_,
                                                    keyBox_, fineBox_, instrumentBox_, clicksBox_,
                                                    listenButton_, singButton_}) {
    w->setEnabled(idle);
  }
  replayButton_->setEnabled(idle && report_.has_value() && !takeVoice_.empty());
  stopButton_->setEnabled(!idle);
  if (idle) {
    refreshTimer_.stop();
    if (plan_) {
      listenButton_->setEnabled(true);
      singButton_->setEnabled(true);
    }
  } else {
    // The fallback clock of playedSeconds, for as long as the output has not said when it was
    // first heard.
    sinceStart_.start();
    refreshTimer_.start();
    // Shows the first beat now and not one timer interval later.
    refresh();
  }
}

// Ends any mode at the user's wish, on closing, or when refresh finds a listened track over or its
// output lost. Calling it while idle does nothing.
void VarisaiWindow::stop() {
  if (mode_ == Mode::kIdle) return;
  capture_.Stop();
  drone_.Interrupt();
  track_ = nullptr;
  // Read before setBusy overwrites the mode.
  const bool singing = mode_ == Mode::kSinging;
  // Only an unfinished take loses its voice. After listening or a replay the last finished take
  // remains and can be replayed.
  if (singing) takeVoice_.clear();
  setStatus(singing ? QStringLiteral("The take was stopped: no report.") : QString());
  // Comes before the three calls below, which put the display back to its resting state once the
  // timer has stopped.
  setBusy(Mode::kIdle);
  showNotation(-1);
  showMoment(0.0);
  trace_->setNow(-1);
}

void VarisaiWindow::endSession() {
  stop();
}

// Moves the frames detected since the last tick into the trace. framesShown_ counts those already
// drawn and is the index from which the next ones are fetched.
void VarisaiWindow::takeLiveFrames() {
  const std::vector<sing::PitchFrame> frames = capture_.FramesFrom(framesShown_);
  if (frames.empty()) return;
  const varisai::DetectorClock clock = capture_.Clock();
  std::vector<VarisaiTraceView::Point> points;
  points.reserve(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::size_t k = framesShown_ + i;
    // Places a frame at the middle of its analysis window, on the track's clock. With a hop of 512
    // and a window of 2048 samples, frame 3 ends at 2048 and is centred at 1024; at 48000 samples
    // a second that is 21 ms after firstHopSeconds, less the offset.
    const double seconds = clock.firstHopSeconds - heardOffset_ +
                           (static_cast<double>((k + 1) * clock.hopSamples) -
                            static_cast<double>(clock.windowSamples) / 2.0) /
                               clock.rate;
    const sing::PitchFrame& f = frames[i];
    // A frame has to pass all three tests. Otherwise it becomes NaN, which the trace leaves blank
    // and which breaks the line.
    const bool voiced = f.hz > 0 && f.confidence >= kLiveConfidence && f.levelDb >= kLiveMinDb;
    points.push_back({seconds, voiced ? music::CentsBetween(f.hz, saHz()) : std::nan("")});
  }
  // Advanced after the loop, which uses the old count as the index of its first frame.
  framesShown_ += frames.size();
  trace_->addPoints(points);
}

// Finds at what second of the recording the track's first sample was heard. Until both clocks can
// answer, the offset keeps its value, so this can be called at every tick.
void VarisaiWindow::noteTrackStart() {
  const std::optional<double> heard = parts_.output.FirstSampleHeardAt();
  if (!heard) return;
  if (const std::optional<double> at = capture_.TakeSecondsAt(*heard)) heardOffset_ = *at;
}

// The position in the track as heard, for listening and replay. Where the output gives the time of
// its first sample, that is used, so the delay before sound comes out does not shift the beats.
double VarisaiWindow::playedSeconds() const {
  if (const std::optional<double> heard = parts_.output.FirstSampleHeardAt()) {
    // The first sample may be stamped for a moment still to come; the time then stays at 0 and
    // does not go negative.
    return std::max(0.0, SteadySeconds() - *heard);
  }
  return static_cast<double>(sinceStart_.elapsed()) / 1000.0;
}

// The timer's tick. It moves the beat, the notation and the trace to the moment the learner hears,
// and it decides when a track or a take is over.
void VarisaiWindow::refresh() {
  if (!plan_) return;
  const QWindow* handle = windowHandle();
  const bool shown = !isMinimized() && handle != nullptr && handle->isExposed();
  const int interval = shown ? kRefreshMs : kHiddenRefreshMs;
  // Set only on a change, because setting the interval of a running timer starts its wait afresh.
  if (refreshTimer_.interval() != interval) refreshTimer_.setInterval(interval);
  if (mode_ == Mode::kListening || mode_ == Mode::kReplaying) {
    const double t = playedSeconds();
    showMoment(t);
    showNotation(varisai::SwaraAt(*plan_, t));
    trace_->setNow(t);
    // Fetched before stop interrupts the drone. The message is set after stop, which writes a
    // status of its own.
    const std::string lost = drone_.LostMessage();
    if (t > plan_->TotalSeconds() + kListenTail || !lost.empty()) {
      stop();
      if (!lost.empty()) setStatus(QString::fromStdString(lost));
    }
    return;
  }
  if (mode_ != Mode::kSinging) return;
  // The tala as the learner hears it: the output began a while after the
  // microphone.
  noteTrackStart();
  // Recording time becomes track time: 3.2 s into the recording with an offset of 0.2 s is second
  // 3.0 of the track.
  const double t = capture_.HeardSeconds() - heardOffset_;
  // The comparison makes the change happen once and leaves another message, such as the one about
  // a missing drone, in place.
  if (t >= plan_->Clock().ExerciseStartSeconds() && statusLine_->text() == kCountInText) {
    setStatus(QStringLiteral("Sing."));
  }
  showMoment(t);
  showNotation(varisai::SwaraAt(*plan_, t));
  takeLiveFrames();
  trace_->setNow(t);
  // The take also ends when the capture stops by itself, at its own time limit or because it
  // failed; finishTake tells the two apart.
  if (!capture_.Running() || t >= plan_->TotalSeconds() + kTailSeconds) finishTake();
}

// Closes a take: stops the microphone, puts the frames on the track's clock, frees the output,
// then reports and stores.
void VarisaiWindow::finishTake() {
  QElapsedTimer took;
  took.start();
  capture_.Stop();
  const std::string lost = capture_.StopMessage();
  const varisai::DetectorClock clock = capture_.Clock();
  // The last chance to learn the offset, which the next steps subtract from the frames and which
  // replay uses later.
  noteTrackStart();
  // The frames on the clock of the track the learner heard.
  takeFrames_ = capture_.FramesAgainstTrack(heardOffset_);
  // The voice is kept only when it was recorded at exactly four times the drone's rate, so that it
  // can be reduced by a quarter. At another rate it stays empty and the replay button stays off.
  takeVoice_ = clock.rate == 4 * sing::kDroneRate ? varisai::QuarterRate(capture_.Voice())
                                                  : std::vector<std::int16_t>();
  drone_.Interrupt();
  track_ = nullptr;
  // report_ is still empty here, so this leaves the replay button off; it is turned on below once
  // the report exists.
  setBusy(Mode::kIdle);
  showNotation(-1);
  showMoment(0.0);
  trace_->setNow(-1);
  // A message means that the recording broke off. Returning here leaves report_ empty, so nothing
  // is scored or stored.
  if (!lost.empty()) {
    setStatus(QString::fromStdString(lost) + QStringLiteral(" The take stopped: no report."));
    return;
  }
  // An empty report marks that there is a take to measure; without it showReport would return
  // after drawing the bands.
  report_.emplace();
  showReport();
  replayButton_->setEnabled(!takeVoice_.empty());
  // Milliseconds from stopping the microphone until the report is shown, without the time to store
  // it.
  lastReportMs_ = static_cast<double>(took.nsecsElapsed()) / 1e6;
  setStatus(QStringLiteral("The report of the take."));
  // Comes after the status is set, so that a failure to store it replaces that text and is seen.
  keepReport();
}

// The limits come from the two tolerance boxes; the other settings, among them the voice gate,
// keep their defaults.
varisai::ReportSettings VarisaiWindow::reportSettings() const {
  varisai::ReportSettings s;
  s.pitchToleranceCents = pitchToleranceBox_->value();
  s.timingToleranceMs = timingToleranceBox_->value();
  return s;
}

// Measures the take with the present tolerances and shows the score, the table and the trace. It
// is also the slot of the tolerance boxes, so the same frames can be measured many times.
void VarisaiWindow::showReport() {
  // The bands are as tall as the pitch tolerance, so they are drawn again even when there is no
  // report yet.
  if (plan_)
    trace_->setSteps(
        [this] {
          std::vector<VarisaiTraceView::Step> steps;
          for (const varisai::ExpectedSwara& s : plan_->swaras) {
            steps.push_back({s.onsetSeconds, s.lengthSeconds, 1200.0 * std::log2(s.ratio)});
          }
          return steps;
        }(),
        pitchToleranceBox_->value());
  if (!report_ || !plan_) return;
  *report_ =
      varisai::MakeTakeReport(plan_->choice.saHz, plan_->swaras, takeFrames_, reportSettings());
  const varisai::TakeReport& r = *report_;
  int right = 0;
  // Counts the swaras marked right; the score itself comes from the report and is not worked out
  // from this count.
  for (const varisai::SwaraResult& s : r.swaras) right += s.right ? 1 : 0;
  ShowNamed(*scoreLabel_, QStringLiteral("Score"),
            QStringLiteral("Score %1 % (%2 of %3 swaras)")
                .arg(std::lround(r.score * 100))
                .arg(right)
                .arg(r.swaras.size()));
  QStringList worst;
  for (const std::string& line : r.worst) worst << QString::fromStdString(line);
  ShowNamed(*worstLabel_, QStringLiteral("Worst swaras"),
            worst.isEmpty() ? QStringLiteral("Every swara within the tolerances.")
                            : worst.join(QStringLiteral("; ")) + QLatin1Char('.'));
  reportTable_->setRowCount(static_cast<int>(r.swaras.size()));
  // The table counts beats from 1 at the start of the exercise, without the count-in. At 80 beats
  // a minute a beat lasts 0.75 s, so a swara 1.5 s into the exercise stands at beat 3.
  const double beat = 60.0 / plan_->choice.bpm;
  const double start = plan_->Clock().ExerciseStartSeconds();
  for (std::size_t i = 0; i < r.swaras.size(); ++i) {
    const varisai::SwaraResult& s = r.swaras[i];
    // The report's swaras are in the plan's order, so one index serves both.
    const varisai::ExpectedSwara& e = plan_->swaras[i];
    const int row = static_cast<int>(i);
    reportTable_->setItem(row, 0, Cell(QString::fromStdString(e.name)));
    reportTable_->setItem(row, 1,
                          Cell(QString::number((e.onsetSeconds - start) / beat + 1, 'g', 4)));
    reportTable_->setItem(row, 2, Cell(s.pitchCents ? Signed(*s.pitchCents) : QStringLiteral("–")));
    reportTable_->setItem(row, 3, Cell(s.timingMs ? Signed(*s.timingMs) : QStringLiteral("–")));
    // The first case that holds names the row: a missed swara is called missed whatever its other
    // marks, and "off" is what remains.
    const QString result = s.missed         ? QStringLiteral("missed")
                           : s.heldIntoNext ? QStringLiteral("held into the next")
                           : s.right        ? QStringLiteral("right")
                                            : QStringLiteral("off");
    reportTable_->setItem(row, 4, Cell(result));
  }
  // The take's trace, whole, over its bands.
  std::vector<VarisaiTraceView::Point> points;
  // Unvoiced frames are blanked with the report's own gate, so the trace shows the voice that was
  // measured.
  const std::vector<double> cents =
      varisai::VoicedCents(takeFrames_, plan_->choice.saHz, reportSettings().gate);
  for (std::size_t i = 0; i < takeFrames_.size() && i < cents.size(); ++i) {
    points.push_back({takeFrames_[i].seconds, cents[i]});
  }
  trace_->setPoints(std::move(points));
  // Shows the whole take and not the seconds around one moment.
  trace_->setNow(-1);
}

// Adds the report just shown to the history. Without a history path, a report or a plan there is
// nothing to store.
void VarisaiWindow::keepReport() {
  if (parts_.historyPath.empty() || !report_ || !plan_) return;
  VarisaiReportRecord record;
  record.finishedAtMs = QDateTime::currentMSecsSinceEpoch();
  // Exercise, raga, speed, tempo and Sa come from the plan the take was sung with, not from the
  // widgets.
  record.exercise = plan_->choice.exerciseId;
  record.raga = plan_->choice.ragaName;
  record.speed = plan_->choice.speed;
  record.bpm = plan_->choice.bpm;
  record.saHz = plan_->choice.saHz;
  record.pitchToleranceCents = pitchToleranceBox_->value();
  record.timingToleranceMs = timingToleranceBox_->value();
  record.score = report_->score;
  record.medianAbsPitchCents = report_->medianAbsPitchCents;
  record.medianAbsTimingMs = report_->medianAbsTimingMs;
  record.swaras = static_cast<int>(report_->swaras.size());
  for (const varisai::SwaraResult& s : report_->swaras) {
    record.missed += s.missed ? 1 : 0;
    record.held += s.heldIntoNext ? 1 : 0;
  }
  // The lines are joined into one text, each ended by a line break.
  for (const std::string& line : report_->worst) record.worst += line + "\n";
  const music::Outcome<void> kept = AppendVarisaiReport(parts_.historyPath, record);
  // A failure is shown in the status line; the report stays on the screen.
  if (!kept.Ok()) setStatus(QString::fromStdString(kept.Error()));
  refreshHistory();
}

// Fills the history page for the exercise chosen on the practice page. It runs when the tab
// changes, when a report is stored and when the choice changes while the page is open.
void VarisaiWindow::refreshHistory() {
  if (parts_.historyPath.empty()) {
    ShowNamed(*historySummary_, QStringLiteral("History summary"),
              QStringLiteral("No history is kept."));
    return;
  }
  const std::string exercise = exerciseBox_->currentData().toString().toStdString();
  const VarisaiReportsRead read = ReadVarisaiReports(parts_.historyPath, exercise);
  const std::vector<VarisaiReportRecord>& reports = read.reports;
  historyTable_->setRowCount(static_cast<int>(reports.size()));
  // Newest first.
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // The records come oldest first and are read from the end: of three, row 0 shows index 2.
    const VarisaiReportRecord& r = reports[reports.size() - 1 - i];
    const int row = static_cast<int>(i);
    historyTable_->setItem(row, 0,
                           Cell(QDateTime::fromMSecsSinceEpoch(r.finishedAtMs)
                                    .toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
    historyTable_->setItem(row, 1, Cell(QString::fromStdString(r.raga)));
    historyTable_->setItem(row, 2, Cell(QString::number(r.speed)));
    historyTable_->setItem(row, 3, Cell(QString::number(r.bpm)));
    historyTable_->setItem(row, 4, Cell(QStringLiteral("%1 %").arg(std::lround(r.score * 100))));
    historyTable_->setItem(row, 5, Cell(Optional(r.medianAbsPitchCents, QString())));
    historyTable_->setItem(row, 6, Cell(Optional(r.medianAbsTimingMs, QString())));
  }
  const VarisaiProgress p = SummariseReports(reports);
  const QString title = exerciseBox_->currentText();
  QString text;
  // A message from reading takes the place of the summary, so that a failed read is not shown as
  // an exercise never sung.
  if (!read.message.empty()) {
    text = QString::fromStdString(read.message);
  } else if (p.sessions == 0) {
    text = QStringLiteral("%1: no session sung yet.").arg(title);
  } else {
    text = QStringLiteral(
               "%1: %2 sessions; median score %3 %, median |pitch| %4, median "
               "|timing| %5.")
               .arg(title)
               .arg(p.sessions)
               .arg(std::lround(p.medianScore.value_or(0) * 100))
               .arg(Optional(p.medianAbsPitchCents, QStringLiteral(" cents")),
                    Optional(p.medianAbsTimingMs, QStringLiteral(" ms")));
  }
  ShowNamed(*historySummary_, QStringLiteral("History summary"), text);
}

// Closing a window by itself only hides it, so a running track or take has to be ended here.
void VarisaiWindow::closeEvent(QCloseEvent* event) {
  endSession();
  event->accept();
}

}  // namespace nadavex
