#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "music/raga_catalog.h"
#include "playback/capture_device.h"
#include "playback/stream_output.h"
#include "practice/sing/drone_source.h"
#include "practice/sing/drone_streamer.h"
#include "practice/varisai/take_report.h"
#include "practice/varisai_practice/exercise_plan.h"
#include "practice/varisai_practice/exercise_track.h"
#include "practice/varisai_practice/take_capture.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace nadavex {

class TalaBeatsView;
class VarisaiTraceView;

namespace varisai {
class TrackDroneSource;
}

// What the varisai window plays and hears through; the program gives the
// ALSA devices, aubio and the note renderer, tests give fakes.
struct VarisaiParts {
  CaptureDevice& capture;
  StreamOutput& output;
  varisai::TakeCapture::DetectorFactory makeDetector;
  std::function<std::unique_ptr<sing::DroneSource>(double saHz)> makeDrone;
  // The notes of the instrument (false veena, true flute) at their written
  // pitch; a null one leaves Listen with the clicks alone.
  std::function<varisai::NoteSamples(bool flute)> notesOf;
  // Stops any sound of the main window; called before the window plays.
  std::function<void()> stopOtherSound;
  // The history file the reports go to; "" keeps none.
  std::string historyPath;
};

// Practice - Varisai: an exercise in a raga, in tala, heard (Listen) or sung
// and scored swara by swara (Sing), with a tala keeper, the notation with the
// current swara marked, a live trace, the report and the exercise's history.
class VarisaiWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit VarisaiWindow(VarisaiParts parts, QWidget* parent = nullptr);
  ~VarisaiWindow() override;

  // Takes Sa from the main window (while nothing plays).
  void setStartingPoint(double saHz);
  void endSession();
  bool busy() const { return mode_ != Mode::kIdle; }
  double saHz() const;
  // The last take's report, if a take was sung to its end.
  const std::optional<varisai::TakeReport>& report() const { return report_; }
  // How long the last report took from the take's end to its showing, ms.
  double lastReportMs() const { return lastReportMs_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Mode { kIdle, kListening, kSinging, kReplaying };

  void build();
  QWidget* buildPracticePage();
  QWidget* buildHistoryPage();
  void choiceChanged();
  music::Outcome<varisai::ExercisePlan> currentPlan() const;
  // The exercise's track as chosen: its notes from `notes` (none: the
  // clicks alone) and the clicks.
  std::vector<std::int16_t> trackOf(const varisai::ExercisePlan& plan,
                                    const varisai::NoteSamples& notes) const;
  void listen();
  void sing();
  // Plays the last take's voice with its clicks over the drone, the trace
  // of the whole take followed by the present moment.
  void replay();
  // Starts the drone with `track` over it: "" or why not.
  QString startTrack(std::vector<std::int16_t> track);
  // Where the track began to sound on the take's clock, once both devices
  // have told when their first samples met the air.
  void noteTrackStart();
  // How far the track has played, as heard: from the output's first
  // sample heard, or from the start while the output cannot tell.
  double playedSeconds() const;
  void stop();
  void refresh();
  void showMoment(double seconds);
  void showNotation(int current);
  void takeLiveFrames();
  void finishTake();
  void showReport();
  void keepReport();
  void refreshHistory();
  void setBusy(Mode mode);
  void updateSaLabel();
  void setStatus(const QString& text);
  double droneVolume() const;
  varisai::ReportSettings reportSettings() const;

  // The controls; each one's objectName, which tests and assistive tools
  // find it by, follows it.
  QComboBox* ragaBox_ = nullptr;            // cboRaga
  QComboBox* exerciseBox_ = nullptr;        // cboExercise
  QSpinBox* tempoBox_ = nullptr;            // spnTempo
  QComboBox* speedBox_ = nullptr;           // cboSpeed
  QComboBox* keyBox_ = nullptr;             // cboKey
  QSpinBox* fineBox_ = nullptr;             // spnFine
  QLabel* saLabel_ = nullptr;               // lblSa
  QComboBox* instrumentBox_ = nullptr;      // cboInstrument
  QCheckBox* clicksBox_ = nullptr;          // chkClicks
  QSlider* volumeSlider_ = nullptr;         // sldVolume
  QPushButton* listenButton_ = nullptr;     // cmdListen
  QPushButton* singButton_ = nullptr;       // cmdSing
  QPushButton* stopButton_ = nullptr;       // cmdStop
  QPushButton* replayButton_ = nullptr;     // cmdReplayTake
  QLabel* beatLabel_ = nullptr;             // lblBeat
  QLabel* actionLabel_ = nullptr;           // lblAction
  QLabel* partLabel_ = nullptr;             // lblPart
  QLabel* avartanamLabel_ = nullptr;        // lblAvartanam
  TalaBeatsView* beatsView_ = nullptr;      // picBeats
  QLabel* notationLabel_ = nullptr;         // lblNotation
  VarisaiTraceView* trace_ = nullptr;       // picTrace
  QLabel* statusLine_ = nullptr;            // lblStatus
  QSpinBox* pitchToleranceBox_ = nullptr;   // spnPitchTolerance
  QSpinBox* timingToleranceBox_ = nullptr;  // spnTimingTolerance
  QLabel* scoreLabel_ = nullptr;            // lblScore
  QLabel* worstLabel_ = nullptr;            // lblWorst
  QTableWidget* reportTable_ = nullptr;     // tblReport
  QTableWidget* historyTable_ = nullptr;    // tblHistory
  QLabel* historySummary_ = nullptr;        // lblHistorySummary
  QTabWidget* pages_ = nullptr;             // tabPages
  VarisaiParts parts_;
  music::RagaCatalog ragas_;
  sing::DroneStreamer drone_;
  varisai::TakeCapture capture_;
  varisai::TrackDroneSource* track_ = nullptr;  // owned by the drone while it plays
  Mode mode_ = Mode::kIdle;
  std::optional<varisai::ExercisePlan> plan_;
  QTimer refreshTimer_;
  QElapsedTimer sinceStart_;
  std::size_t framesShown_ = 0;
  std::vector<varisai::SungFrame> takeFrames_;
  std::vector<std::int16_t> takeVoice_;  // at the drone's rate
  // When the take's track began to sound on the take's clock: the output
  // starts a while after the microphone, once its buffer has filled, and
  // sounds after its own delay.
  double heardOffset_ = 0.0;
  std::optional<varisai::TakeReport> report_;
  double lastReportMs_ = 0.0;
  int shownSwara_ = -2;
  // The beat the tala keeper shows, so that it changes only on a new one.
  static constexpr int kNoMoment = -1000000;
  int shownMoment_ = kNoMoment;
};

}  // namespace nadavex
