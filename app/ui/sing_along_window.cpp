/*
 * Runs the Sing along window: a session follows the microphone while a drone may sound, and both
 * are handed one take that can be saved afterwards. The controls feed the session, the drone and
 * the trace through small handlers, which also write each choice to the settings file unless
 * settingChoices_ or fillingDevices_ is set. A timer and voice onsets call refresh, which takes a
 * snapshot of the session and redraws from it. Every end of a session, whoever caused it, goes
 * through refresh, where wasRunning_ marks an end not yet handled.
 */
#include "ui/sing_along_window.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <optional>

#include "music/cents.h"
#include "music/just_swaras.h"
#include "practice/sing/just_swaras.h"
#include "practice/sing/raga_swaras.h"
#include "practice/sing/session_stats.h"
#include "ui/combo_box_access.h"
#include "ui/named_labels.h"
#include "ui/pitch_trace_view.h"
#include "ui/sa_key_controls.h"
#include "ui/user_file_dialog.h"
#include "ui/wrapped_text_room.h"

namespace nadavex {

namespace {
constexpr double kTakeSeconds = 300.0;  // the take keeps the last five minutes
constexpr int kRefreshMs = 50;          // the trace scrolls at 20 frames a second
constexpr int kReadoutMs = 250;         // the readout changes 4 times a second at most
// The tolerance box lists these in this order and target() indexes the table with the box's index,
// so index 1 is 10 cents.
constexpr double kTolerances[] = {5.0, 10.0, 20.0};

// These keys name the choices in the user's settings file; under a changed key, a choice saved
// earlier is no longer found.
const QString kMicrophoneKey = QStringLiteral("singAlong/microphone");
const QString kDroneOutputKey = QStringLiteral("singAlong/droneOutput");
const QString kSaKeyKey = QStringLiteral("singAlong/saKey");
const QString kSaCentsKey = QStringLiteral("singAlong/saFineCents");
const QString kRagaKey = QStringLiteral("singAlong/raga");
const QString kTargetKey = QStringLiteral("singAlong/target");
const QString kToleranceKey = QStringLiteral("singAlong/toleranceCents");
const QString kDroneVolumeKey = QStringLiteral("singAlong/droneVolume");
const QString kTamburaTuningKey = QStringLiteral("singAlong/tamburaTuning");
const QString kTamburaCycleKey = QStringLiteral("singAlong/tamburaCycleTenths");
const QString kTamburaJawariKey = QStringLiteral("singAlong/tamburaJawari");

// The first string's tunings, in the order the box lists them.
constexpr sounds::TamburaTuning kTunings[] = {
    sounds::TamburaTuning::kPa, sounds::TamburaTuning::kMa, sounds::TamburaTuning::kNi};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// "Mayamalavagowla (15)", "Dheerasankarabharanam (29, Shankarabharanam)",
// "Mohanam (janya of 28)": the name first, so typing it finds the raga.
QString RagaItemText(const music::Raga& raga) {
  QString text = Text(raga.name);
  if (!raga.IsMelakarta()) return text + QStringLiteral(" (janya of %1)").arg(raga.parent);
  text += QStringLiteral(" (%1").arg(raga.number);
  for (const std::string& common : raga.commonNames) text += QStringLiteral(", ") + Text(common);
  return text + QStringLiteral(")");
}

// "G3  5/4".
QString TargetItemText(const music::Swara& swara) {
  return Text(music::FormatSwara(swara)) + QStringLiteral("  ") + Text(sing::RatioText(swara));
}

// "antara gandharam"; "tara shadjam" for the upper Sa.
QString FullNameOf(const music::Swara& swara) {
  const QString octave = swara.octave > 0   ? QStringLiteral("tara ")
                         : swara.octave < 0 ? QStringLiteral("mandra ")
                                            : QString();
  // The enum value of the swara's name is the index into kSwaraNames, so the two must keep the
  // same order.
  return octave +
         QString::fromUtf8(music::kSwaraNames.at(static_cast<std::size_t>(swara.name)).fullName);
}

QString HzText(double hz) {
  return QString::number(hz, 'f', 1) + QStringLiteral(" Hz");
}

// Fills a device box with `devices` and chooses `chosen` in it, adding it
// when the sound system does not list it (a device unplugged since).
void FillDeviceBox(QComboBox* box, const std::vector<AudioDeviceEntry>& devices,
                   const QString& chosen) {
  // Clearing and refilling move the current index and so emit change signals; fillDeviceBoxes sets
  // fillingDevices_ to have them ignored.
  box->clear();
  for (const AudioDeviceEntry& d : devices) {
    const QString name = QString::fromStdString(d.name);
    const QString text = d.description.empty() ? name
                                               : QStringLiteral("%1 (%2)").arg(
                                                     QString::fromStdString(d.description), name);
    // The item shows the description but carries the device name as its data, which is what gets
    // saved and opened.
    box->addItem(text, name);
    // The box is only as wide as 28 characters, so the tooltip gives the whole text of a long
    // device name.
    box->setItemData(box->count() - 1, text, Qt::ToolTipRole);
  }
  int index = box->findData(chosen);
  if (index < 0) {
    box->addItem(chosen, chosen);
    index = box->count() - 1;
  }
  box->setCurrentIndex(index);
}
}  // namespace

// The drone and the session both get the address of take_, so it must outlive their use of it.
SingAlongWindow::SingAlongWindow(SingAlongParts parts, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      parts_(std::move(parts)),
      take_(sing::kVoiceRate, sing::kDroneRate, kTakeSeconds),
      drone_(parts_.output, &take_),
      session_(parts_.capture, parts_.makeDetector, &take_) {
  setObjectName(QStringLiteral("frmSingAlong"));
  setWindowTitle(QStringLiteral("Sing along"));
  build();
  refreshTimer_.setInterval(kRefreshMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &SingAlongWindow::refresh);
  // A voice onset is shown at once; the timer's frames only scroll on.
  connect(this, &SingAlongWindow::voiceOnsetHeard, this, &SingAlongWindow::refreshIfRunning,
          Qt::QueuedConnection);
  // The listener only emits a signal. The queued connection above runs the refresh later, in the
  // window's own event loop, so the listener may be called from another thread without touching a
  // widget there.
  session_.SetOnsetListener([this] { emit voiceOnsetHeard(); });
}

// Both are stopped before any member is destroyed, since they hold a pointer to take_ and the
// session's listener holds this window.
SingAlongWindow::~SingAlongWindow() {
  session_.Stop();
  drone_.Stop();
}

// Makes the widgets with their starting values, then connects the signals, then recalls the saved
// choices. Starting values set before the connections run no handler, while recalled ones do,
// which brings the label, the target and the trace up to date.
void SingAlongWindow::build() {
  auto* central = new QWidget;
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  auto* controls = new QGridLayout;
  layout->addLayout(controls);

  // Sa: a key of the harmonium's octave, fine-tuned in cents.
  keyBox_ = MakeSaKeyBox();
  fineBox_ = MakeSaFineBox();
  saLabel_ = new QLabel;
  saLabel_->setObjectName(QStringLiteral("lblSa"));
  controls->addWidget(BuddyCaption(QStringLiteral("&Sa key:"), QStringLiteral("Sa key"), keyBox_),
                      0, 0);
  controls->addWidget(keyBox_, 0, 1);
  controls->addWidget(fineBox_, 0, 2);
  controls->addWidget(saLabel_, 0, 3);

  // The drone.
  droneBox_ = new QCheckBox(QStringLiteral("&Drone"));
  droneBox_->setObjectName(QStringLiteral("chkDrone"));
  // Ticked before any session runs: the tick only says that start() is to begin the drone too.
  droneBox_->setChecked(true);
  volumeSlider_ = new QSlider(Qt::Horizontal);
  volumeSlider_->setObjectName(QStringLiteral("sldVolume"));
  volumeSlider_->setRange(0, 100);
  volumeSlider_->setValue(60);
  volumeSlider_->setAccessibleName(QStringLiteral("Drone volume"));
  auto* volumeCaption = new QLabel(QStringLiteral("&Volume:"));
  volumeCaption->setBuddy(volumeSlider_);
  controls->addWidget(droneBox_, 1, 0);
  controls->addWidget(volumeCaption, 1, 1, Qt::AlignRight);
  controls->addWidget(volumeSlider_, 1, 2, 1, 2);

  buildTamburaRow(controls, 6);

  // The raga, whose swaras the trace shows and the target is chosen from.
  ragaBox_ = new QComboBox;
  ragaBox_->setObjectName(QStringLiteral("cboRaga"));
  for (const music::Raga& r : ragas_.All()) {
    ragaBox_->addItem(RagaItemText(r));
    ragaBox_->setItemData(
        ragaBox_->count() - 1,
        Text(music::FormatSwaras(r.arohana) + "  /  " + music::FormatSwaras(r.avarohana)),
        Qt::ToolTipRole);
  }
  // Find gives a pointer into the list of All(), so its distance from the list's start is the
  // raga's index. The box was filled in the same order, so that is the box's index as well.
  const music::Raga* startRaga = ragas_.Find(sing::kStartRaga).Value();
  ragaBox_->setCurrentIndex(static_cast<int>(startRaga - ragas_.All().data()));
  ragaBox_->setAccessibleName(QStringLiteral("Raga"));
  // The width comes from 28 characters and not from the longest raga name, which would otherwise
  // widen the whole window.
  ragaBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ragaBox_->setMinimumContentsLength(28);
  ragaBox_->setMaxVisibleItems(20);
  controls->addWidget(BuddyCaption(QStringLiteral("&Raga:"), QStringLiteral("Raga"), ragaBox_), 2,
                      0);
  controls->addWidget(ragaBox_, 2, 1, 1, 3);

  // The target and its tolerance.
  targetBox_ = new QComboBox;
  targetBox_->setObjectName(QStringLiteral("cboTarget"));
  targetBox_->setAccessibleName(QStringLiteral("Target swara"));
  toleranceBox_ = new QComboBox;
  toleranceBox_->setObjectName(QStringLiteral("cboTolerance"));
  for (double t : kTolerances) toleranceBox_->addItem(QStringLiteral("±%1 cents").arg(t));
  toleranceBox_->setCurrentIndex(1);
  toleranceBox_->setAccessibleName(QStringLiteral("Tolerance"));
  controls->addWidget(
      BuddyCaption(QStringLiteral("Tar&get swara:"), QStringLiteral("Target swara"), targetBox_), 3,
      0);
  controls->addWidget(targetBox_, 3, 1);
  controls->addWidget(
      BuddyCaption(QStringLiteral("Tolera&nce:"), QStringLiteral("Tolerance"), toleranceBox_), 3, 2,
      Qt::AlignRight);
  controls->addWidget(toleranceBox_, 3, 3);

  // The microphone and the drone's output.
  microphoneBox_ = new QComboBox;
  microphoneBox_->setObjectName(QStringLiteral("cboMicrophone"));
  microphoneBox_->setAccessibleName(QStringLiteral("Microphone"));
  droneOutputBox_ = new QComboBox;
  droneOutputBox_->setObjectName(QStringLiteral("cboDroneOutput"));
  droneOutputBox_->setAccessibleName(QStringLiteral("Drone output"));
  for (QComboBox* box : {microphoneBox_, droneOutputBox_}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(28);
  }
  controls->addWidget(
      BuddyCaption(QStringLiteral("&Microphone:"), QStringLiteral("Microphone"), microphoneBox_), 4,
      0);
  controls->addWidget(microphoneBox_, 4, 1, 1, 3);
  controls->addWidget(BuddyCaption(QStringLiteral("Drone o&utput:"), QStringLiteral("Drone output"),
                                   droneOutputBox_),
                      5, 0);
  controls->addWidget(droneOutputBox_, 5, 1, 1, 3);

  startButton_ = new QPushButton(QStringLiteral("S&tart"));
  startButton_->setObjectName(QStringLiteral("cmdStart"));
  controls->addWidget(startButton_, 0, 4, 3, 1);

  trace_ = new PitchTraceView;
  trace_->setObjectName(QStringLiteral("picTrace"));
  layout->addWidget(trace_, 1);

  readout_ = new QLabel(QStringLiteral("no voice"));
  readout_->setObjectName(QStringLiteral("lblReadout"));
  QFont big = readout_->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  readout_->setFont(big);
  readout_->setAlignment(Qt::AlignCenter);
  readout_->setAccessibleName(readout_->text());
  layout->addWidget(readout_);

  statusLine_ = new QLabel;
  statusLine_->setObjectName(QStringLiteral("lblStatus"));
  statusLine_->setAccessibleName(QStringLiteral("Status"));
  statusLine_->setWordWrap(true);
  statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(statusLine_);
  hint_ = new QLabel(QStringLiteral(
      "Sing into the microphone over the drone. Use headphones: through speakers the microphone "
      "also hears the drone, and the trace may follow it instead of your voice."));
  hint_->setObjectName(QStringLiteral("lblHint"));
  hint_->setWordWrap(true);
  layout->addWidget(hint_);

  auto* bottom = new QHBoxLayout;
  summary_ = new QLabel;
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setAccessibleName(QStringLiteral("Session summary"));
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  saveButton_ = new QPushButton(QStringLiteral("Save t&ake…"));
  saveButton_->setObjectName(QStringLiteral("cmdSaveTake"));
  // Enabled by refresh once a session has ended with something in the take.
  saveButton_->setEnabled(false);
  bottom->addWidget(summary_, 1);
  bottom->addWidget(saveButton_, 0, Qt::AlignBottom);
  layout->addLayout(bottom);
  // The hint and the status line wrap: the window makes room for their
  // lines, so that no widget lies over the trace (a trace overlapped is
  // drawn whole at every frame, the widgets over it too).
  KeepRoomForWrappedText(*central);

  connect(keyBox_, &QComboBox::currentIndexChanged, this, &SingAlongWindow::updateSaLabel);
  connect(fineBox_, &QSpinBox::valueChanged, this, &SingAlongWindow::updateSaLabel);
  connect(keyBox_, &QComboBox::currentIndexChanged, this, &SingAlongWindow::rememberSa);
  connect(fineBox_, &QSpinBox::valueChanged, this, &SingAlongWindow::rememberSa);
  connect(droneBox_, &QCheckBox::toggled, this, &SingAlongWindow::droneToggled);
  connect(volumeSlider_, &QSlider::valueChanged, this, [this] {
    // The sound follows the slider throughout a drag, while the settings file is written only
    // once, at its end.
    drone_.SetVolume(volume());
    // A drag is remembered where it ends.
    if (!volumeSlider_->isSliderDown()) remember(kDroneVolumeKey, volumeSlider_->value());
  });
  connect(volumeSlider_, &QSlider::sliderReleased, this,
          [this] { remember(kDroneVolumeKey, volumeSlider_->value()); });
  connect(ragaBox_, &QComboBox::currentIndexChanged, this, &SingAlongWindow::ragaChosen);
  connect(tuningBox_, &QComboBox::currentIndexChanged, this, &SingAlongWindow::tamburaChanged);
  // A slider's drag takes effect where it ends; keys and clicks at once.
  for (QSlider* slider : {cycleSlider_, jawariSlider_}) {
    connect(slider, &QSlider::valueChanged, this, [this, slider] {
      if (!slider->isSliderDown()) tamburaChanged();
    });
    connect(slider, &QSlider::sliderReleased, this, &SingAlongWindow::tamburaChanged);
  }
  connect(targetBox_, &QComboBox::currentIndexChanged, this, [this] {
    targetChanged();
    // Saved by the swara's name and not its index, since the list of targets differs from raga to
    // raga.
    remember(kTargetKey, Text(music::FormatSwara(target().swara)));
  });
  connect(toleranceBox_, &QComboBox::currentIndexChanged, this, [this] {
    targetChanged();
    remember(kToleranceKey, target().toleranceCents);
  });
  connect(startButton_, &QPushButton::clicked, this, &SingAlongWindow::startOrStop);
  connect(saveButton_, &QPushButton::clicked, this, &SingAlongWindow::chooseSaveFile);
  connect(microphoneBox_, &QComboBox::currentIndexChanged, this,
          [this] { deviceChosen(microphoneBox_, kMicrophoneKey); });
  connect(droneOutputBox_, &QComboBox::currentIndexChanged, this,
          [this] { deviceChosen(droneOutputBox_, kDroneOutputKey); });
  for (QComboBox* box :
       {keyBox_, ragaBox_, targetBox_, toleranceBox_, microphoneBox_, droneOutputBox_}) {
    ChooseOnItemToggle(*box);
  }

  // Escape closes the window, which ends the session and the drone.
  auto* closeAction = new QAction(QStringLiteral("Close"), this);
  closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
  // With the window as its context the shortcut works whichever control has focus.
  closeAction->setShortcutContext(Qt::WindowShortcut);
  connect(closeAction, &QAction::triggered, this, &QWidget::close);
  addAction(closeAction);

  // The targets must be filled before the choices are recalled, because a saved target is looked
  // up among them, and target() needs a current item in its box. P is wanted here only as the
  // start when no target is saved.
  showRaga(music::SwaraNamed("P"));
  recallChoices();
  updateSaLabel();
  fillDeviceBoxes();
}

void SingAlongWindow::buildTamburaRow(QGridLayout* controls, int row) {
  // The tambura: its first string (pa, or ma or ni for ragas without pa),
  // the length of one round of its strings, and the buzz of its bridge.
  tuningBox_ = new QComboBox;
  tuningBox_->setObjectName(QStringLiteral("cboTuning"));
  tuningBox_->addItems({QStringLiteral("Pa"), QStringLiteral("Ma"), QStringLiteral("Ni")});
  tuningBox_->setAccessibleName(QStringLiteral("Tambura tuning"));
  tuningBox_->setToolTip(QStringLiteral("The tambura's first string, below Sa"));
  // A default setup supplies the sliders' starting values, so they match what the drone uses by
  // itself.
  const sounds::TamburaSetup usual;
  cycleSlider_ = new QSlider(Qt::Horizontal);
  cycleSlider_->setObjectName(QStringLiteral("sldCycle"));
  // The slider counts tenths of a second, as it holds whole numbers only: 45 on it is a cycle of
  // 4.5 seconds.
  cycleSlider_->setRange(static_cast<int>(sounds::TamburaSetup::kShortestCycleSeconds * 10),
                         static_cast<int>(sounds::TamburaSetup::kLongestCycleSeconds * 10));
  cycleSlider_->setValue(static_cast<int>(usual.cycleSeconds * 10));
  cycleSlider_->setAccessibleName(QStringLiteral("Tambura cycle"));
  cycleSlider_->setToolTip(QStringLiteral("Seconds for one round of the four strings, 3 to 6"));
  jawariSlider_ = new QSlider(Qt::Horizontal);
  jawariSlider_->setObjectName(QStringLiteral("sldJawari"));
  jawariSlider_->setRange(0, 100);
  jawariSlider_->setValue(usual.jawari);
  jawariSlider_->setAccessibleName(QStringLiteral("Jawari"));
  jawariSlider_->setToolTip(QStringLiteral("The bridge's buzz, from dull to bright"));
  auto* cycleCaption = new QLabel(QStringLiteral("C&ycle:"));
  cycleCaption->setBuddy(cycleSlider_);
  auto* jawariCaption = new QLabel(QStringLiteral("&Jawari:"));
  jawariCaption->setBuddy(jawariSlider_);
  auto* sliders = new QHBoxLayout;
  sliders->addWidget(cycleCaption);
  sliders->addWidget(cycleSlider_, 1);
  sliders->addWidget(jawariCaption);
  sliders->addWidget(jawariSlider_, 1);
  controls->addWidget(
      BuddyCaption(QStringLiteral("T&uning:"), QStringLiteral("Tambura tuning"), tuningBox_), row,
      0);
  controls->addWidget(tuningBox_, row, 1);
  controls->addLayout(sliders, row, 2, 1, 2);
}

sounds::TamburaSetup SingAlongWindow::tamburaSetup() const {
  sounds::TamburaSetup setup;
  // An index of -1, for a box with nothing chosen, is clamped to 0 and gives the Pa tuning.
  setup.tuning = kTunings[std::clamp(tuningBox_->currentIndex(), 0, 2)];
  setup.cycleSeconds = cycleSlider_->value() / 10.0;
  setup.jawari = jawariSlider_->value();
  return setup;
}

// Saves all three tambura choices, whichever one changed, and then restarts a drone that is
// playing, since a setup is handed over only when a drone is made. With no drone playing, the next
// startDrone reads the controls.
void SingAlongWindow::tamburaChanged() {
  remember(kTamburaTuningKey, tuningBox_->currentIndex());
  remember(kTamburaCycleKey, cycleSlider_->value());
  remember(kTamburaJawariKey, jawariSlider_->value());
  if (!drone_.Playing()) return;
  // Must come before startDrone, which returns at once while a drone plays.
  drone_.Interrupt();
  // An empty text, for a drone that started, also clears an earlier message.
  setStatus(startDrone());
}

// Puts the saved choices back into the controls. settingChoices_ stays set meanwhile, so the
// handlers these changes call do their work without writing the values back to the file.
void SingAlongWindow::recallChoices() {
  if (parts_.settingsFile.isEmpty()) return;
  const QSettings settings(parts_.settingsFile, QSettings::IniFormat);
  settingChoices_ = true;
  // A value this program does not know (a file edited by hand, a raga
  // renamed) leaves that choice as it was.
  const QString note = settings.value(kSaKeyKey).toString();
  // The key is saved by its note, so it is searched for in the table; without a match the box
  // keeps its key.
  for (std::size_t i = 0; i < sing::kSaKeys.size(); ++i) {
    if (note == QLatin1String(sing::kSaKeys[i].note)) keyBox_->setCurrentIndex(static_cast<int>(i));
  }
  bool ok = false;
  const int fine = settings.value(kSaCentsKey).toInt(&ok);
  // A missing or unreadable number leaves ok false, and one out of range is dropped and not
  // clamped: 70 cents is ignored, as the box ends at 50.
  if (ok && fine >= fineBox_->minimum() && fine <= fineBox_->maximum()) fineBox_->setValue(fine);
  // The raga goes before the target: changing the box runs ragaChosen, which refills targets_, and
  // the saved target has to be looked up in the new list.
  if (settings.contains(kRagaKey)) {
    const music::Outcome<const music::Raga*> found =
        ragas_.Find(settings.value(kRagaKey).toString().toStdString());
    if (found.Ok())
      ragaBox_->setCurrentIndex(static_cast<int>(found.Value() - ragas_.All().data()));
  }
  const music::Outcome<music::Swara> wanted =
      music::ParseSwara(settings.value(kTargetKey).toString().toStdString());
  if (wanted.Ok()) {
    // A saved target that the raga lacks gives the closest one it has.
    targetBox_->setCurrentIndex(static_cast<int>(sing::ClosestChoice(targets_, wanted.Value())));
  }
  const double tolerance = settings.value(kToleranceKey).toDouble(&ok);
  for (std::size_t i = 0; ok && i < std::size(kTolerances); ++i) {
    // Exact comparison works here because 5, 10 and 20 have exact values as doubles; a saved 15
    // matches none and leaves the box alone.
    if (tolerance == kTolerances[i]) toleranceBox_->setCurrentIndex(static_cast<int>(i));
  }
  const int volume = settings.value(kDroneVolumeKey).toInt(&ok);
  if (ok && volume >= volumeSlider_->minimum() && volume <= volumeSlider_->maximum()) {
    volumeSlider_->setValue(volume);
  }
  const int tuning = settings.value(kTamburaTuningKey).toInt(&ok);
  if (ok && tuning >= 0 && tuning < tuningBox_->count()) tuningBox_->setCurrentIndex(tuning);
  // Each change runs tamburaChanged, which here neither saves nor restarts anything, as
  // settingChoices_ is set and no drone plays yet.
  for (auto [key, slider] :
       {std::pair{kTamburaCycleKey, cycleSlider_}, std::pair{kTamburaJawariKey, jawariSlider_}}) {
    const int value = settings.value(key).toInt(&ok);
    if (ok && value >= slider->minimum() && value <= slider->maximum()) slider->setValue(value);
  }
  settingChoices_ = false;
}

// Looks in the file at each call, so a choice saved a moment ago counts. Without a settings file
// nothing is remembered.
bool SingAlongWindow::remembers(const QString& key) const {
  return !parts_.settingsFile.isEmpty() &&
         QSettings(parts_.settingsFile, QSettings::IniFormat).contains(key);
}

// Does nothing while the program itself sets the controls, so only the learner's own choices reach
// the file. The temporary QSettings writes its change out when it is destroyed.
void SingAlongWindow::remember(const QString& key, const QVariant& value) {
  if (settingChoices_ || parts_.settingsFile.isEmpty()) return;
  QSettings(parts_.settingsFile, QSettings::IniFormat).setValue(key, value);
}

void SingAlongWindow::rememberSa() {
  // Sa is one choice: the key and its fine tuning together.
  if (settingChoices_ || parts_.settingsFile.isEmpty()) return;
  QSettings settings(parts_.settingsFile, QSettings::IniFormat);
  // Both values are written whichever box changed, so a later run cannot join a new key to an
  // older fine tuning.
  settings.setValue(
      kSaKeyKey,
      QString::fromUtf8(sing::kSaKeys.at(static_cast<std::size_t>(keyBox_->currentIndex())).note));
  settings.setValue(kSaCentsKey, fineBox_->value());
}

// Needs a raga chosen in the box: an index of -1 would make at() throw.
const music::Raga& SingAlongWindow::raga() const {
  return ragas_.All().at(static_cast<std::size_t>(ragaBox_->currentIndex()));
}

// Refills the target box and the trace's lines for the raga now chosen, and selects the target
// closest to `wanted`. That swara must not be an element of targets_, which is replaced before it
// is used.
void SingAlongWindow::showRaga(const music::Swara& wanted) {
  targets_ = sing::TargetSwaras(raga());
  {
    // Clearing the box sets its index to -1, and the connected handler would call target(), whose
    // at() throws for that. The handler also saves the target, so with the signals blocked a
    // change of raga leaves the saved target as it was.
    const QSignalBlocker quiet(targetBox_);
    targetBox_->clear();
    for (const music::Swara& s : targets_) {
      targetBox_->addItem(TargetItemText(s));
      targetBox_->setItemData(targetBox_->count() - 1, FullNameOf(s), Qt::ToolTipRole);
    }
    targetBox_->setCurrentIndex(static_cast<int>(sing::ClosestChoice(targets_, wanted)));
  }
  std::vector<PitchTraceView::SwaraLine> lines;
  // The lines cover the trace's whole range of pitch, not just the swaras offered as targets.
  for (const music::Swara& s :
       sing::SwarasBetween(raga(), PitchTraceView::kLowestCents, PitchTraceView::kHighestCents)) {
    lines.push_back({music::CentsOverSa(s), Text(music::FormatSwara(s))});
  }
  trace_->setSwaraLines(std::move(lines));
  // Called by hand, because the box's own signal was blocked above.
  targetChanged();
}

void SingAlongWindow::ragaChosen() {
  // targets_ still holds the previous raga's list here, so target() gives the swara chosen before
  // the change, and showRaga keeps as close to it as the new raga allows.
  showRaga(target().swara);
  remember(kRagaKey, Text(raga().name));
}

// Lists the sound system's devices afresh and selects one in each box, then passes the selection
// on. It runs at the start and whenever the window is shown with no session running.
void SingAlongWindow::fillDeviceBoxes() {
  fillingDevices_ = true;
  QSettings settings(parts_.settingsFile, QSettings::IniFormat);
  const bool remembered = !parts_.settingsFile.isEmpty();
  struct Row {
    QComboBox* box;
    std::vector<AudioDeviceEntry> devices;
    std::optional<DeviceOverride> fixed;
    QString key;
  };
  const Row rows[] = {{microphoneBox_, parts_.devices.CaptureDevices(),
                       parts_.devices.CaptureOverride(), kMicrophoneKey},
                      {droneOutputBox_, parts_.devices.PlaybackDevices(),
                       parts_.devices.PlaybackOverride(), kDroneOutputKey}};
  for (const Row& row : rows) {
    // The environment's device wins over the remembered one, which stays
    // remembered for a run without it.
    QString chosen =
        row.box->count() > 0 ? row.box->currentData().toString() : QStringLiteral("default");
    if (remembered) chosen = settings.value(row.key, chosen).toString();
    if (row.fixed) chosen = QString::fromStdString(row.fixed->device);
    FillDeviceBox(row.box, row.devices, chosen);
    const QString why =
        row.fixed ? QStringLiteral("Set by %1").arg(QString::fromStdString(row.fixed->source))
                  : QString();
    row.box->setToolTip(why);
    row.box->setAccessibleDescription(why);
    // An overridden device cannot be changed here, and the tooltip set above says what fixed it.
    // During a session the devices stay locked as well.
    row.box->setEnabled(!row.fixed && !session_.Running());
  }
  fillingDevices_ = false;
  // deviceChosen ignored the changes made during the filling, so the devices are passed on once
  // here.
  useChosenDevices();
}

// Saves the device by name and uses it. Changes made by fillDeviceBoxes are skipped, or an
// override or a fallback would replace the learner's saved device.
void SingAlongWindow::deviceChosen(QComboBox* box, const QString& key) {
  if (fillingDevices_ || box->currentIndex() < 0) return;
  if (!parts_.settingsFile.isEmpty()) {
    QSettings(parts_.settingsFile, QSettings::IniFormat).setValue(key, box->currentData());
  }
  useChosenDevices();
}

// Hands both device names over together, whichever box changed; start() calls it again just before
// the microphone is opened.
void SingAlongWindow::useChosenDevices() {
  parts_.capture.UseDevice(microphoneBox_->currentData().toString().toStdString());
  parts_.output.UseDevice(droneOutputBox_->currentData().toString().toStdString());
}

// Offers the main window's Sa and swara as a start, each only where no choice of the learner's is
// saved: with a saved Sa but no saved target, only the target moves. Nothing changes during a
// session, whose Sa is fixed at its start.
void SingAlongWindow::setStartingPoint(double saHz, int targetSwara) {
  if (session_.Running()) return;
  // What is set here is not saved, so the next call can offer a new starting point.
  settingChoices_ = true;
  if (!remembers(kSaKeyKey)) {
    ShowSa(*keyBox_, *fineBox_, saHz);
  }
  if (!remembers(kTargetKey)) {
    // `targetSwara` is an index into kJustSwaras, and at() throws when it is out of range. The
    // raga may lack that swara, so the target closest in cents is taken.
    const double cents =
        music::CentsOf(music::kJustSwaras.at(static_cast<std::size_t>(targetSwara)));
    targetBox_->setCurrentIndex(static_cast<int>(sing::ClosestChoice(targets_, cents)));
  }
  settingChoices_ = false;
}

double SingAlongWindow::saHz() const {
  return SaHzOf(*keyBox_, *fineBox_);
}

QString SingAlongWindow::readoutText() const {
  return readout_->text();
}

// Shows the frequency that the key and the fine tuning give together; called when either changes.
void SingAlongWindow::updateSaLabel() {
  saLabel_->setText(QStringLiteral("Sa = ") + HzText(saHz()));
}

// Joins the two boxes into one target. Both need a current item: targets_ is checked by at(),
// while kTolerances is indexed without a check.
sing::SingTarget SingAlongWindow::target() const {
  return {targets_.at(static_cast<std::size_t>(targetBox_->currentIndex())),
          kTolerances[toleranceBox_->currentIndex()]};
}

// The slider's 0 to 100 becomes 0.0 to 1.0, so its starting 60 is 0.6.
double SingAlongWindow::volume() const {
  return volumeSlider_->value() / 100.0;
}

// Gives the session and the trace the same target and tolerance. It may run in the middle of a
// session, as the raga, target and tolerance boxes stay enabled then.
void SingAlongWindow::targetChanged() {
  const sing::SingTarget t = target();
  session_.SetTarget(t);
  trace_->setTarget(music::CentsOverSa(t.swara), t.toleranceCents);
}

// Keeps the text as well as showing it, because refresh builds the line again from statusText_
// each time. Text given only to showStatusLine lasts until the next refresh.
void SingAlongWindow::setStatus(const QString& text) {
  statusText_ = text;
  showStatusLine(text);
}

void SingAlongWindow::showStatusLine(const QString& text) {
  ShowNamed(*statusLine_, QStringLiteral("Status"), text);
}

void SingAlongWindow::setSummary(const QString& text) {
  ShowNamed(*summary_, QStringLiteral("Session summary"), text);
}

void SingAlongWindow::startOrStop() {
  if (session_.Running()) {
    stop();
  } else {
    start();
  }
}

// Starts the drone from the Sa and tambura controls. The result is empty when it plays, or already
// did, and otherwise a message for the status line; a failure does not stop the session.
QString SingAlongWindow::startDrone() {
  if (drone_.Playing()) return {};
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  // The maker that takes the tambura's setup is preferred; without it the drone follows Sa alone
  // and the tambura controls have no effect.
  const music::Outcome<void> started =
      drone_.Start(parts_.makeTunedDrone ? parts_.makeTunedDrone(saHz(), tamburaSetup())
                                         : parts_.makeDrone(saHz()),
                   volume());
  if (started.Ok()) return {};
  // The box shows what plays: ticking it again tries once more.
  const QSignalBlocker quiet(droneBox_);
  droneBox_->setChecked(false);
  return QString::fromStdString(started.Error()) +
         QStringLiteral(" The session goes on without the drone.");
}

// Clearing the box stops the drone at any time. Ticking it starts the drone only during a session;
// otherwise the tick waits for start() to read it.
void SingAlongWindow::droneToggled(bool on) {
  if (!on) {
    drone_.Stop();
  } else if (session_.Running()) {
    const QString error = startDrone();
    if (!error.isEmpty()) setStatus(error);
  }
}

// Starts the microphone's session first and the drone second, then locks what must not change
// while they run. A failed microphone returns before wasRunning_ and the timer are set, so there
// is no end for refresh to handle.
void SingAlongWindow::start() {
  setStatus(QString());
  setSummary(QString());
  // Disabled for the length of the session; refresh enables it again at the end if the take is not
  // empty.
  saveButton_->setEnabled(false);
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  useChosenDevices();
  // The microphone first: when it fails nothing plays, and the button still
  // reads Start.
  const music::Outcome<void> started = session_.Start(saHz(), target());
  if (!started.Ok()) {
    setStatus(QString::fromStdString(started.Error()));
    return;
  }
  if (droneBox_->isChecked()) setStatus(startDrone());
  // The session and the drone were both given this Sa, and their devices are open, so these four
  // controls wait for the end of the session.
  keyBox_->setEnabled(false);
  fineBox_->setEnabled(false);
  microphoneBox_->setEnabled(false);
  droneOutputBox_->setEnabled(false);
  startButton_->setText(QStringLiteral("S&top"));
  // Set before the first refresh, so that even a session which ends at once gets its summary and
  // its controls back.
  wasRunning_ = true;
  // An invalid timer lets the first readout appear without waiting for the interval to pass.
  sinceReadout_.invalidate();
  refreshTimer_.start();
  refresh();
}

// The session and the drone are stopped before refresh, which then finds the session over with
// wasRunning_ still set, and so shows the summary and unlocks the controls.
void SingAlongWindow::stop() {
  session_.Stop();
  drone_.Stop();
  refresh();
}

// Ends the practice when another sound is to play or the window closes. It can be called at any
// time and returns at once when there is nothing to end.
void SingAlongWindow::endSession() {
  // wasRunning_ covers a session that ended by itself since the last refresh: it no longer runs,
  // but its summary and controls still have to be dealt with.
  if (!session_.Running() && !drone_.Playing() && !wasRunning_) return;
  // A play elsewhere cuts the drone short; the learner's Stop lets it die away.
  session_.Stop();
  drone_.Interrupt();
  refresh();
}

// A queued onset can arrive after the session was stopped, and is then dropped.
void SingAlongWindow::refreshIfRunning() {
  if (session_.Running()) refresh();
}

// Brings the window up to date with one snapshot of the session: the trace, the timer's pace, the
// readout, the status line and, once for each session, its end. All parts use the same snapshot,
// so they agree with each other.
void SingAlongWindow::refresh() {
  sing::SingSnapshot s = session_.Snapshot();
  // The trace is moved out of the snapshot and must not be read from it after this line.
  trace_->setTrace(std::move(s.trace), s.traceCapacity, s.frames);
  // Off screen the trace draws nothing, and a blank trace stays blank until
  // a voice onset, which refreshes at once: then only the readout and the
  // session's state are followed.
  const QWindow* handle = windowHandle();
  const bool shown = !isMinimized() && handle != nullptr && handle->isExposed();
  // 50 ms while a visible trace shows a voice, 250 ms when the window is hidden or the trace is
  // blank.
  const int interval = shown && trace_->showsVoice() ? kRefreshMs : kReadoutMs;
  // Setting the interval restarts a running timer, so it is set only when it differs.
  if (refreshTimer_.interval() != interval) refreshTimer_.setInterval(interval);
  // The readout changes as soon as the voice does, but at most every
  // kReadoutMs; a screen reader hears only the changes.
  const QString text = QString::fromStdString(sing::ReadoutText(s.running ? s.latest : std::nullopt,
                                                                raga(), target().swara))
                           .replace(QLatin1Char('\n'), QStringLiteral("   "));
  // A text that changes 100 ms after the last change waits, and the first refresh at 250 ms or
  // later shows whatever is current then. The end of a session is shown without waiting.
  if (text != readout_->text() &&
      (!sinceReadout_.isValid() || sinceReadout_.elapsed() >= kReadoutMs || !s.running)) {
    readout_->setText(text);
    readout_->setAccessibleName(text);
    sinceReadout_.start();
  }
  // Works on a copy, so that the overrun count is added afresh each time and does not pile up in
  // statusText_.
  QString status = statusText_;
  if (s.overruns > 0) {
    if (!status.isEmpty()) status += QStringLiteral("  ");
    status += QStringLiteral("Microphone overruns recovered: %1").arg(s.overruns);
  }
  const std::string droneLost = drone_.LostMessage();
  if (!droneLost.empty() && !drone_.Playing()) {
    // The drone's device went: its thread is joined and the device closed
    // as Stop does, and the box shows it no longer plays.
    drone_.Stop();
    // Clearing the tick would otherwise call droneToggled, which stops the drone a second time.
    const QSignalBlocker quiet(droneBox_);
    droneBox_->setChecked(false);
    // Kept in statusText_, so that the following refreshes go on showing it.
    statusText_ = QString::fromStdString(droneLost) +
                  QStringLiteral(" The drone stopped; the session goes on without it.");
    status = statusText_;
  }
  // The reason the session stopped replaces any other status, the drone's included.
  if (!s.stopMessage.empty()) {
    status = QString::fromStdString(s.stopMessage) + QStringLiteral(" The session stopped.");
  }
  showStatusLine(status);

  // Runs once for each session: start() sets wasRunning_ and the first refresh that finds the
  // session over clears it.
  if (wasRunning_ && !s.running) {
    // Ended by Stop, by a play elsewhere or by the microphone going. A
    // session that ended by itself is joined and its microphone closed here,
    // as Stop does, and the drone goes with it.
    wasRunning_ = false;
    // No frames are needed after the end, so what this refresh shows stays until something else
    // changes it.
    refreshTimer_.stop();
    session_.Stop();
    drone_.Stop();
    keyBox_->setEnabled(true);
    fineBox_->setEnabled(true);
    // The overrides are asked for again, so that a device fixed from outside stays locked when the
    // others are released.
    const std::optional<DeviceOverride> fixedMicrophone = parts_.devices.CaptureOverride();
    const std::optional<DeviceOverride> fixedOutput = parts_.devices.PlaybackOverride();
    microphoneBox_->setEnabled(!fixedMicrophone);
    droneOutputBox_->setEnabled(!fixedOutput);
    startButton_->setText(QStringLiteral("S&tart"));
    // The summary comes from the snapshot taken at the top, before the session is stopped here.
    setSummary(QString::fromStdString(sing::SummaryText(s.summary)));
    // A session that recorded nothing leaves the button disabled.
    saveButton_->setEnabled(!take_.Empty());
  }
}

void SingAlongWindow::chooseSaveFile() {
  const QString path = AskForFileToSave(this, UserFileKind::kTake, QStringLiteral("Save take"),
                                        QString(), QStringLiteral("WAV files (*.wav)"));
  // An empty path means that no file was chosen; the take is kept and can still be saved later.
  if (!path.isEmpty()) saveTakeTo(path);
}

// Writes the take to `path` and reports the outcome on the status line as well as in the result.
// After a failure the button stays enabled for another try.
bool SingAlongWindow::saveTakeTo(const QString& path) {
  const music::Outcome<void> saved = take_.Save(path.toStdString(), UserFileRules());
  if (saved.Ok()) {
    setStatus(QStringLiteral("Take saved as %1").arg(path));
    return true;
  }
  setStatus(
      QStringLiteral("The take could not be saved: %1").arg(QString::fromStdString(saved.Error())));
  return false;
}

// Uses endSession and not stop, so that the drone is cut short and does not die away behind a
// closed window.
void SingAlongWindow::closeEvent(QCloseEvent* event) {
  endSession();
  event->accept();
}

void SingAlongWindow::showEvent(QShowEvent* event) {
  // Devices plugged in since the window was last shown appear in the lists.
  if (!session_.Running()) fillDeviceBoxes();
  QMainWindow::showEvent(event);
}

}  // namespace nadavex
