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

  QComboBox* ragaBox = nullptr;
  QComboBox* exerciseBox = nullptr;
  QSpinBox* tempoBox = nullptr;
  QComboBox* speedBox = nullptr;
  QComboBox* keyBox = nullptr;
  QSpinBox* fineBox = nullptr;
  QLabel* saLabel = nullptr;
  QComboBox* instrumentBox = nullptr;
  QCheckBox* clicksBox = nullptr;
  QSlider* volumeSlider = nullptr;
  QPushButton* listenButton = nullptr;
  QPushButton* singButton = nullptr;
  QPushButton* stopButton = nullptr;
  QPushButton* replayButton = nullptr;
  QLabel* beatLabel = nullptr;
  QLabel* actionLabel = nullptr;
  QLabel* partLabel = nullptr;
  QLabel* avartanamLabel = nullptr;
  TalaBeatsView* beatsView = nullptr;
  QLabel* notationLabel = nullptr;
  VarisaiTraceView* trace = nullptr;
  QLabel* statusLine = nullptr;
  QSpinBox* pitchToleranceBox = nullptr;
  QSpinBox* timingToleranceBox = nullptr;
  QLabel* scoreLabel = nullptr;
  QLabel* worstLabel = nullptr;
  QTableWidget* reportTable = nullptr;
  QTableWidget* historyTable = nullptr;
  QLabel* historySummary = nullptr;
  QTabWidget* pages = nullptr;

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
