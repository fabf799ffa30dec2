#include "sing_along_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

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

QString HzText(double hz) {
  return QString::number(hz, 'f', 1) + QStringLiteral(" Hz");
}
}  // namespace

SingAlongWindow::SingAlongWindow(SingAlongParts parts, QWidget* parent)
    : QWidget(parent, Qt::Window),
      parts_(std::move(parts)),
      take_(sing::kVoiceRate, sing::kDroneRate, kTakeSeconds),
      drone_(parts_.output, &take_),
      session_(parts_.capture, parts_.makeDetector, &take_) {
  setWindowTitle(QStringLiteral("Sing along"));
  build();
  refreshTimer_.setInterval(kRefreshMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &SingAlongWindow::refresh);
}

SingAlongWindow::~SingAlongWindow() {
  session_.Stop();
  drone_.Stop();
}

void SingAlongWindow::build() {
  auto* layout = new QVBoxLayout(this);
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
  auto* saCaption = new QLabel(QStringLiteral("&Sa:"));
  saCaption->setBuddy(keyBox);
  controls->addWidget(saCaption, 0, 0);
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
  auto* targetCaption = new QLabel(QStringLiteral("Tar&get:"));
  targetCaption->setBuddy(targetBox);
  controls->addWidget(targetCaption, 2, 0);
  controls->addWidget(targetBox, 2, 1);
  controls->addWidget(toleranceBox, 2, 2);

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
  updateSaLabel();
  targetChanged();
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
  // A drone playing without the microphone follows the new Sa.
  if (drone_.Playing() && !session_.Running()) {
    drone_.Stop();
    startDrone();
  }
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
  statusLine->setText(text);
}

void SingAlongWindow::startOrStop() {
  if (session_.Running()) {
    stop();
  } else {
    start();
  }
}

void SingAlongWindow::startDrone() {
  if (drone_.Playing()) return;
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  const std::string error = drone_.Start(parts_.makeDrone(saHz()), volume());
  if (!error.empty()) setStatus(QString::fromStdString(error));
}

void SingAlongWindow::droneToggled(bool on) {
  if (!on) {
    drone_.Stop();
  } else if (session_.Running()) {
    startDrone();
  }
}

void SingAlongWindow::start() {
  setStatus(QString());
  summary->clear();
  saveButton->setEnabled(false);
  if (parts_.stopOtherSound) parts_.stopOtherSound();
  if (droneBox->isChecked()) startDrone();
  const std::string error = session_.Start(saHz(), target());
  if (!error.empty()) {
    // The drone plays on; Start tries the microphone again.
    setStatus(QString::fromStdString(error));
    return;
  }
  keyBox->setEnabled(false);
  fineBox->setEnabled(false);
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
  if (session_.Running() || drone_.Playing()) stop();
}

void SingAlongWindow::refresh() {
  const sing::SingSnapshot s = session_.Snapshot();
  trace->setTrace(s.trace, s.traceCapacity);
  if (!sinceReadout_.isValid() || sinceReadout_.elapsed() >= kReadoutMs || !s.running) {
    const QString text =
        QString::fromStdString(
            sing::ReadoutText(s.running ? s.latest : std::nullopt, target().swaraIndex))
            .replace(QLatin1Char('\n'), QStringLiteral("   "));
    if (text != readout->text()) {
      readout->setText(text);
      readout->setAccessibleName(text);
    }
    sinceReadout_.start();
  }
  QString status = statusText_;
  if (s.overruns > 0) {
    if (!status.isEmpty()) status += QStringLiteral("  ");
    status += QStringLiteral("Microphone overruns recovered: %1").arg(s.overruns);
  }
  const std::string droneLost = drone_.LostMessage();
  if (!droneLost.empty()) status += QStringLiteral("  ") + QString::fromStdString(droneLost);
  if (!s.stopMessage.empty()) {
    status = QString::fromStdString(s.stopMessage) + QStringLiteral(" The session stopped.");
  }
  statusLine->setText(status);

  if (wasRunning_ && !s.running) {
    // Ended by Stop, by a play elsewhere or by the microphone going.
    wasRunning_ = false;
    refreshTimer_.stop();
    if (!s.stopMessage.empty()) drone_.Stop();
    keyBox->setEnabled(true);
    fineBox->setEnabled(true);
    startButton->setText(QStringLiteral("S&tart"));
    summary->setText(QString::fromStdString(sing::SummaryText(s.summary)));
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

}  // namespace nadavex
