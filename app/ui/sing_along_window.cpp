#include "sing_along_window.h"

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

#include "combo_item_toggle.h"
#include "just_swaras.h"
#include "music/cents.h"
#include "pitch_trace_view.h"
#include "session_stats.h"
#include "user_file_dialog.h"

namespace nadavex {

namespace {
constexpr double kTakeSeconds = 300.0;  // the take keeps the last five minutes
constexpr int kRefreshMs = 50;          // the trace scrolls at 20 frames a second
constexpr int kReadoutMs = 250;         // the readout changes 4 times a second at most
constexpr double kTolerances[] = {5.0, 10.0, 20.0};

const QString kMicrophoneKey = QStringLiteral("singAlong/microphone");
const QString kDroneOutputKey = QStringLiteral("singAlong/droneOutput");

QString HzText(double hz) {
  return QString::number(hz, 'f', 1) + QStringLiteral(" Hz");
}

// A caption a screen reader reads for its buddy under `spokenName`.
QLabel* Caption(const QString& text, const QString& spokenName, QWidget* buddy) {
  auto* caption = new QLabel(text);
  caption->setAccessibleName(spokenName);
  caption->setBuddy(buddy);
  return caption;
}

// Shows `text` in a label a screen reader names by `caption` and the text.
void ShowNamed(QLabel* label, const QString& caption, const QString& text) {
  // Each new name is an event on the accessibility bus: only changes count.
  if (text == label->text()) return;
  label->setText(text);
  label->setAccessibleName(text.isEmpty() ? caption : caption + QStringLiteral(": ") + text);
}

// Fills a device box with `devices` and chooses `chosen` in it, adding it
// when the sound system does not list it (a device unplugged since).
void FillDeviceBox(QComboBox* box, const std::vector<sing::AudioDeviceEntry>& devices,
                   const QString& chosen) {
  box->clear();
  for (const sing::AudioDeviceEntry& d : devices) {
    const QString name = QString::fromStdString(d.name);
    const QString text = d.description.empty() ? name
                                               : QStringLiteral("%1 (%2)").arg(
                                                     QString::fromStdString(d.description), name);
    box->addItem(text, name);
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

SingAlongWindow::SingAlongWindow(SingAlongParts parts, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      parts_(std::move(parts)),
      take_(sing::kVoiceRate, sing::kDroneRate, kTakeSeconds),
      drone_(parts_.output, &take_),
      session_(parts_.capture, parts_.makeDetector, &take_) {
  setWindowTitle(QStringLiteral("Sing along"));
  build();
  refreshTimer_.setInterval(kRefreshMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &SingAlongWindow::refresh);
  // A voice onset is shown at once; the timer's frames only scroll on.
  connect(this, &SingAlongWindow::voiceOnsetHeard, this, &SingAlongWindow::refreshIfRunning,
          Qt::QueuedConnection);
  session_.SetOnsetListener([this] { emit voiceOnsetHeard(); });
}

SingAlongWindow::~SingAlongWindow() {
  session_.Stop();
  drone_.Stop();
}

void SingAlongWindow::build() {
  auto* central = new QWidget;
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  auto* controls = new QGridLayout;
  layout->addLayout(controls);

  // Sa: a key of the harmonium's octave, fine-tuned in cents.
  keyBox = new QComboBox;
  for (const sing::SaKey& key : sing::kSaKeys) {
    keyBox->addItem(QStringLiteral("%1  (%2)").arg(key.note, key.kattai));
  }
  keyBox->setAccessibleName(QStringLiteral("Sa key"));
  fineBox = new QSpinBox;
  fineBox->setRange(-50, 50);
  fineBox->setSuffix(QStringLiteral(" cents"));
  fineBox->setAccessibleName(QStringLiteral("Sa fine tuning"));
  saLabel = new QLabel;
  controls->addWidget(Caption(QStringLiteral("&Sa key:"), QStringLiteral("Sa key"), keyBox), 0, 0);
  controls->addWidget(keyBox, 0, 1);
  controls->addWidget(fineBox, 0, 2);
  controls->addWidget(saLabel, 0, 3);

  // The drone.
  droneBox = new QCheckBox(QStringLiteral("&Drone"));
  droneBox->setChecked(true);
  volumeSlider = new QSlider(Qt::Horizontal);
  volumeSlider->setRange(0, 100);
  volumeSlider->setValue(60);
  volumeSlider->setAccessibleName(QStringLiteral("Drone volume"));
  auto* volumeCaption = new QLabel(QStringLiteral("&Volume:"));
  volumeCaption->setBuddy(volumeSlider);
  controls->addWidget(droneBox, 1, 0);
  controls->addWidget(volumeCaption, 1, 1, Qt::AlignRight);
  controls->addWidget(volumeSlider, 1, 2, 1, 2);

  // The target and its tolerance.
  targetBox = new QComboBox;
  for (const sing::Swara& s : sing::kJustSwaras) {
    targetBox->addItem(QStringLiteral("%1  %2/%3").arg(s.name).arg(s.num).arg(s.den));
  }
  targetBox->setItemText(0, QStringLiteral("Sa  1"));
  targetBox->setItemText(sing::kUpperSaIndex, QStringLiteral("upper Sa  2"));
  targetBox->setCurrentIndex(sing::kPaIndex);
  targetBox->setAccessibleName(QStringLiteral("Target swara"));
  toleranceBox = new QComboBox;
  for (double t : kTolerances) toleranceBox->addItem(QStringLiteral("±%1 cents").arg(t));
  toleranceBox->setCurrentIndex(1);
  toleranceBox->setAccessibleName(QStringLiteral("Tolerance"));
  controls->addWidget(
      Caption(QStringLiteral("Tar&get swara:"), QStringLiteral("Target swara"), targetBox), 2, 0);
  controls->addWidget(targetBox, 2, 1);
  controls->addWidget(
      Caption(QStringLiteral("Tolera&nce:"), QStringLiteral("Tolerance"), toleranceBox), 2, 2,
      Qt::AlignRight);
  controls->addWidget(toleranceBox, 2, 3);

  // The microphone and the drone's output.
  microphoneBox = new QComboBox;
  microphoneBox->setAccessibleName(QStringLiteral("Microphone"));
  droneOutputBox = new QComboBox;
  droneOutputBox->setAccessibleName(QStringLiteral("Drone output"));
  for (QComboBox* box : {microphoneBox, droneOutputBox}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(28);
  }
  controls->addWidget(
      Caption(QStringLiteral("&Microphone:"), QStringLiteral("Microphone"), microphoneBox), 3, 0);
  controls->addWidget(microphoneBox, 3, 1, 1, 3);
  controls->addWidget(
      Caption(QStringLiteral("Drone o&utput:"), QStringLiteral("Drone output"), droneOutputBox), 4,
      0);
  controls->addWidget(droneOutputBox, 4, 1, 1, 3);

  startButton = new QPushButton(QStringLiteral("S&tart"));
  controls->addWidget(startButton, 0, 4, 3, 1);

  trace = new PitchTraceView;
  layout->addWidget(trace, 1);

  readout = new QLabel(QStringLiteral("no voice"));
  QFont big = readout->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  readout->setFont(big);
  readout->setAlignment(Qt::AlignCenter);
  readout->setAccessibleName(readout->text());
  layout->addWidget(readout);

  statusLine = new QLabel;
  statusLine->setAccessibleName(QStringLiteral("Status"));
  statusLine->setWordWrap(true);
  statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(statusLine);
  hint = new QLabel(QStringLiteral(
      "Sing into the microphone over the drone. Use headphones: through speakers the microphone "
      "also hears the drone, and the trace may follow it instead of your voice."));
  hint->setWordWrap(true);
  layout->addWidget(hint);

  auto* bottom = new QHBoxLayout;
  summary = new QLabel;
  summary->setAccessibleName(QStringLiteral("Session summary"));
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  saveButton = new QPushButton(QStringLiteral("Save t&ake…"));
  saveButton->setEnabled(false);
  bottom->addWidget(summary, 1);
  bottom->addWidget(saveButton, 0, Qt::AlignBottom);
  layout->addLayout(bottom);

  connect(keyBox, &QComboBox::currentIndexChanged, this, &SingAlongWindow::updateSaLabel);
  connect(fineBox, &QSpinBox::valueChanged, this, &SingAlongWindow::updateSaLabel);
  connect(droneBox, &QCheckBox::toggled, this, &SingAlongWindow::droneToggled);
  connect(volumeSlider, &QSlider::valueChanged, this, [this] { drone_.SetVolume(volume()); });
  connect(targetBox, &QComboBox::currentIndexChanged, this, &SingAlongWindow::targetChanged);
  connect(toleranceBox, &QComboBox::currentIndexChanged, this, &SingAlongWindow::targetChanged);
  connect(startButton, &QPushButton::clicked, this, &SingAlongWindow::startOrStop);
  connect(saveButton, &QPushButton::clicked, this, &SingAlongWindow::chooseSaveFile);
  connect(microphoneBox, &QComboBox::currentIndexChanged, this,
          [this] { deviceChosen(microphoneBox, kMicrophoneKey); });
  connect(droneOutputBox, &QComboBox::currentIndexChanged, this,
          [this] { deviceChosen(droneOutputBox, kDroneOutputKey); });
  for (QComboBox* box : {keyBox, targetBox, toleranceBox, microphoneBox, droneOutputBox}) {
    ChooseOnItemToggle(box);
  }

  // Escape closes the window, which ends the session and the drone.
  auto* closeAction = new QAction(QStringLiteral("Close"), this);
  closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
  closeAction->setShortcutContext(Qt::WindowShortcut);
  connect(closeAction, &QAction::triggered, this, &QWidget::close);
  addAction(closeAction);

  updateSaLabel();
  targetChanged();
  fillDeviceBoxes();
}

void SingAlongWindow::fillDeviceBoxes() {
  fillingDevices_ = true;
  QSettings settings(parts_.settingsFile, QSettings::IniFormat);
  const bool remembered = !parts_.settingsFile.isEmpty();
  struct Row {
    QComboBox* box;
    std::vector<sing::AudioDeviceEntry> devices;
    std::optional<sing::DeviceOverride> fixed;
    QString key;
  };
  const Row rows[] = {{microphoneBox, parts_.devices.CaptureDevices(),
                       parts_.devices.CaptureOverride(), kMicrophoneKey},
                      {droneOutputBox, parts_.devices.PlaybackDevices(),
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
    row.box->setEnabled(!row.fixed && !session_.Running());
  }
  fillingDevices_ = false;
  useChosenDevices();
}

void SingAlongWindow::deviceChosen(QComboBox* box, const QString& key) {
  if (fillingDevices_ || box->currentIndex() < 0) return;
  if (!parts_.settingsFile.isEmpty()) {
    QSettings(parts_.settingsFile, QSettings::IniFormat).setValue(key, box->currentData());
  }
  useChosenDevices();
}

void SingAlongWindow::useChosenDevices() {
  parts_.capture.UseDevice(microphoneBox->currentData().toString().toStdString());
  parts_.output.UseDevice(droneOutputBox->currentData().toString().toStdString());
}

void SingAlongWindow::setStartingPoint(double saHz, int targetSwara) {
  if (session_.Running()) return;
  const int key = sing::NearestSaKey(saHz);
  double fine =
      std::remainder(sing::CentsOver(saHz, sing::kSaKeys[key].hz), music::kCentsPerOctave);
  keyBox->setCurrentIndex(key);
  fineBox->setValue(static_cast<int>(std::lround(std::clamp(fine, -50.0, 50.0))));
  targetBox->setCurrentIndex(targetSwara);
}

double SingAlongWindow::saHz() const {
  return sing::SaHzOf(keyBox->currentIndex(), fineBox->value());
}

QString SingAlongWindow::readoutText() const {
  return readout->text();
}

void SingAlongWindow::updateSaLabel() {
  saLabel->setText(QStringLiteral("Sa = ") + HzText(saHz()));
}

sing::SingTarget SingAlongWindow::target() const {
  return {targetBox->currentIndex(), kTolerances[toleranceBox->currentIndex()]};
}

double SingAlongWindow::volume() const {
  return volumeSlider->value() / 100.0;
}

void SingAlongWindow::targetChanged() {
  const sing::SingTarget t = target();
  session_.SetTarget(t);
  trace->setTarget(sing::SwaraCents(t.swaraIndex), t.toleranceCents);
}

void SingAlongWindow::setStatus(const QString& text) {
  statusText_ = text;
  showStatusLine(text);
}

void SingAlongWindow::showStatusLine(const QString& text) {
  ShowNamed(statusLine, QStringLiteral("Status"), text);
}

void SingAlongWindow::setSummary(const QString& text) {
  ShowNamed(summary, QStringLiteral("Session summary"), text);
}

void SingAlongWindow::startOrStop() {
  if (session_.Running()) {
    stop();
  } else {
    start();
  }
}

QString SingAlongWindow::startDrone() {
  if (drone_.Playing()) return {};
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  const std::string error = drone_.Start(parts_.makeDrone(saHz()), volume());
  if (error.empty()) return {};
  // The box shows what plays: ticking it again tries once more.
  const QSignalBlocker quiet(droneBox);
  droneBox->setChecked(false);
  return QString::fromStdString(error) + QStringLiteral(" The session goes on without the drone.");
}

void SingAlongWindow::droneToggled(bool on) {
  if (!on) {
    drone_.Stop();
  } else if (session_.Running()) {
    const QString error = startDrone();
    if (!error.isEmpty()) setStatus(error);
  }
}

void SingAlongWindow::start() {
  setStatus(QString());
  setSummary(QString());
  saveButton->setEnabled(false);
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  useChosenDevices();
  // The microphone first: when it fails nothing plays, and the button still
  // reads Start.
  const std::string error = session_.Start(saHz(), target());
  if (!error.empty()) {
    setStatus(QString::fromStdString(error));
    return;
  }
  if (droneBox->isChecked()) setStatus(startDrone());
  keyBox->setEnabled(false);
  fineBox->setEnabled(false);
  microphoneBox->setEnabled(false);
  droneOutputBox->setEnabled(false);
  startButton->setText(QStringLiteral("S&top"));
  wasRunning_ = true;
  sinceReadout_.invalidate();
  refreshTimer_.start();
  refresh();
}

void SingAlongWindow::stop() {
  session_.Stop();
  drone_.Stop();
  refresh();
}

void SingAlongWindow::endSession() {
  if (session_.Running() || drone_.Playing() || wasRunning_) stop();
}

void SingAlongWindow::refreshIfRunning() {
  if (session_.Running()) refresh();
}

void SingAlongWindow::refresh() {
  sing::SingSnapshot s = session_.Snapshot();
  // Off screen the trace draws nothing, and only the readout is followed.
  const QWindow* handle = windowHandle();
  const bool shown = !isMinimized() && handle != nullptr && handle->isExposed();
  const int interval = shown ? kRefreshMs : kReadoutMs;
  if (refreshTimer_.interval() != interval) refreshTimer_.setInterval(interval);
  trace->setTrace(std::move(s.trace), s.traceCapacity, s.frames);
  // The readout changes as soon as the voice does, but at most every
  // kReadoutMs; a screen reader hears only the changes.
  const QString text = QString::fromStdString(sing::ReadoutText(s.running ? s.latest : std::nullopt,
                                                                target().swaraIndex))
                           .replace(QLatin1Char('\n'), QStringLiteral("   "));
  if (text != readout->text() &&
      (!sinceReadout_.isValid() || sinceReadout_.elapsed() >= kReadoutMs || !s.running)) {
    readout->setText(text);
    readout->setAccessibleName(text);
    sinceReadout_.start();
  }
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
    const QSignalBlocker quiet(droneBox);
    droneBox->setChecked(false);
    statusText_ = QString::fromStdString(droneLost) +
                  QStringLiteral(" The drone stopped; the session goes on without it.");
    status = statusText_;
  }
  if (!s.stopMessage.empty()) {
    status = QString::fromStdString(s.stopMessage) + QStringLiteral(" The session stopped.");
  }
  showStatusLine(status);

  if (wasRunning_ && !s.running) {
    // Ended by Stop, by a play elsewhere or by the microphone going. A
    // session that ended by itself is joined and its microphone closed here,
    // as Stop does, and the drone goes with it.
    wasRunning_ = false;
    refreshTimer_.stop();
    session_.Stop();
    drone_.Stop();
    keyBox->setEnabled(true);
    fineBox->setEnabled(true);
    const std::optional<sing::DeviceOverride> fixedMicrophone = parts_.devices.CaptureOverride();
    const std::optional<sing::DeviceOverride> fixedOutput = parts_.devices.PlaybackOverride();
    microphoneBox->setEnabled(!fixedMicrophone);
    droneOutputBox->setEnabled(!fixedOutput);
    startButton->setText(QStringLiteral("S&tart"));
    setSummary(QString::fromStdString(sing::SummaryText(s.summary)));
    saveButton->setEnabled(!take_.Empty());
  }
}

void SingAlongWindow::chooseSaveFile() {
  const QString path = AskForFileToSave(this, UserFileKind::kTake, QStringLiteral("Save take"),
                                        QString(), QStringLiteral("WAV files (*.wav)"));
  if (!path.isEmpty()) saveTakeTo(path);
}

bool SingAlongWindow::saveTakeTo(const QString& path) {
  std::string error;
  if (take_.Save(path.toStdString(), UserFileRules(), &error)) {
    setStatus(QStringLiteral("Take saved as %1").arg(path));
    return true;
  }
  setStatus(QStringLiteral("The take could not be saved: %1").arg(QString::fromStdString(error)));
  return false;
}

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
