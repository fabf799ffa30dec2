#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "music/raga_catalog.h"
#include "music/swara_notation.h"
#include "playback/audio_device_catalogue.h"
#include "playback/capture_device.h"
#include "playback/stream_output.h"
#include "practice/sing/drone_source.h"
#include "practice/sing/drone_streamer.h"
#include "practice/sing/sing_session.h"
#include "practice/sing/take_recorder.h"
#include "sound/tambura_drone.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QGridLayout;
class QSpinBox;

namespace nadavex {

class PitchTraceView;

// What the window sings through; the program gives the ALSA devices and
// aubio, tests give fakes or test devices.
struct SingAlongParts {
  CaptureDevice& capture;
  StreamOutput& output;
  sing::SingSession::DetectorFactory makeDetector;
  std::function<std::unique_ptr<sing::DroneSource>(double saHz)> makeDrone;
  // Stops any sound of the main window; called before the drone starts.
  std::function<void()> stopOtherSound;
  // The microphones and outputs to choose from.
  const AudioDeviceCatalogue& devices;
  // The settings file that remembers the window's choices between runs; ""
  // remembers nothing.
  QString settingsFile;
  // The drone in the tambura's setup the learner chose (first string,
  // cycle, jawari); when unset, makeDrone plays the usual setup.
  std::function<std::unique_ptr<sing::DroneSource>(double saHz, const sounds::TamburaSetup& setup)>
      makeTunedDrone;
};

// Sing along: a drone in the learner's Sa, the microphone's pitch traced in
// cents over Sa against the just swaras of a chosen raga, a readout of the
// raga's nearest swara and the target, and a summary of the session when it
// stops. Sa, the raga, the target, the tolerance, the drone's volume, the
// microphone and the drone's output are chosen in the window and remembered.
class SingAlongWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit SingAlongWindow(SingAlongParts parts, QWidget* parent = nullptr);
  ~SingAlongWindow() override;

  // Takes Sa and the target from the main window (while no session runs),
  // each unless the learner's own choice of it is remembered.
  void setStartingPoint(double saHz, int targetSwara);
  bool sessionRunning() const { return session_.Running(); }
  // Ends the session and the drone, if they run (a play elsewhere does this).
  void endSession();
  // Writes the last take as a WAV file; false (and a status line) if it fails.
  bool saveTakeTo(const QString& path);

  double saHz() const;
  // The tambura's setup as the window's controls give it.
  sounds::TamburaSetup tamburaSetup() const;
  QString readoutText() const;

 signals:
  // Emitted on the session's thread when the voice begins after silence.
  void voiceOnsetHeard();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void buildTamburaRow(QGridLayout* controls, int row);
  // A new tambura setup: a drone that plays starts again in it.
  void tamburaChanged();
  void fillDeviceBoxes();
  void deviceChosen(QComboBox* box, const QString& key);
  void useChosenDevices();
  void setSummary(const QString& text);
  void showStatusLine(const QString& text);
  void startOrStop();
  void start();
  void stop();
  // Starts the drone in the session: "" or why it could not.
  QString startDrone();
  void droneToggled(bool on);
  void targetChanged();
  const music::Raga& raga() const;
  // Shows the raga's swaras and offers them as targets, keeping `wanted`
  // or, when the raga lacks it, the swara nearest to it.
  void showRaga(const music::Swara& wanted);
  void ragaChosen();
  void recallChoices();
  bool remembers(const QString& key) const;
  void remember(const QString& key, const QVariant& value);
  void rememberSa();
  void refresh();
  void refreshIfRunning();
  void showSummary();
  void updateSaLabel();
  void chooseSaveFile();
  sing::SingTarget target() const;
  double volume() const;
  void setStatus(const QString& text);

  // The controls; each one's objectName, which tests and assistive tools
  // find it by, follows it.
  QComboBox* keyBox_ = nullptr;          // cboKey
  QSpinBox* fineBox_ = nullptr;          // spnFine
  QLabel* saLabel_ = nullptr;            // lblSa
  QCheckBox* droneBox_ = nullptr;        // chkDrone
  QSlider* volumeSlider_ = nullptr;      // sldVolume
  QComboBox* tuningBox_ = nullptr;       // cboTuning
  QSlider* cycleSlider_ = nullptr;       // sldCycle
  QSlider* jawariSlider_ = nullptr;      // sldJawari
  QComboBox* ragaBox_ = nullptr;         // cboRaga
  QComboBox* targetBox_ = nullptr;       // cboTarget
  QComboBox* toleranceBox_ = nullptr;    // cboTolerance
  QComboBox* microphoneBox_ = nullptr;   // cboMicrophone
  QComboBox* droneOutputBox_ = nullptr;  // cboDroneOutput
  QPushButton* startButton_ = nullptr;   // cmdStart
  PitchTraceView* trace_ = nullptr;      // picTrace
  QLabel* readout_ = nullptr;            // lblReadout
  QLabel* statusLine_ = nullptr;         // lblStatus
  QLabel* hint_ = nullptr;               // lblHint
  QLabel* summary_ = nullptr;            // lblSummary
  QPushButton* saveButton_ = nullptr;    // cmdSaveTake
  SingAlongParts parts_;
  music::RagaCatalog ragas_;
  std::vector<music::Swara> targets_;  // the target box's swaras
  sing::TakeRecorder take_;
  sing::DroneStreamer drone_;
  sing::SingSession session_;
  QTimer refreshTimer_;
  QElapsedTimer sinceReadout_;
  QString statusText_;
  bool wasRunning_ = false;
  bool fillingDevices_ = false;
  // True while the window sets choices itself, which it does not remember.
  bool settingChoices_ = false;
};

}  // namespace nadavex
