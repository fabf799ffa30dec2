#pragma once

#include <QObject>
#include <memory>

#include "core/driver_note_player.h"
#include "playback/audio_output.h"
#include "playback/play_driver.h"
#include "tuning/tuning_model.h"
#include "ui/ear_test_mode.h"
#include "ui/help_window.h"
#include "ui/practice_wiring.h"
#include "ui/tune_window.h"
#include "ui/varisai_wiring.h"
#include "ui/window_tuning_labels.h"

namespace nadavex {

class AudioDevice;
class MemoryBlocks;
class PracticeModules;
class QtHostServices;
class SynthLibrary;

// The platform parts the program runs on; the real ones come from main,
// tests give fakes.
struct PlatformParts {
  AudioDevice& device;
  MemoryBlocks& memory;
  SynthLibrary& synth;
  QtHostServices& host;
  PracticeModules& modules;
};

// The whole program above the platform: both windows, the tuning model, the
// play engine, the start-up and both ways out. Every event handler of the
// two windows is wired here.
class NadavexApp : public QObject {
  Q_OBJECT

 public:
  explicit NadavexApp(PlatformParts parts);
  NadavexApp(const NadavexApp&) = delete;
  NadavexApp& operator=(const NadavexApp&) = delete;
  ~NadavexApp() override;

  // Runs the start-up checks; true when the main window may be shown. On
  // false the program ends at once (exit status 1), nothing else runs.
  bool start();
  // Shows the main window with its start-up selections.
  void show();

  // Exit (the menu): stop, release, end at once; the help window goes too.
  void exitProgram();
  // The main window is closing: stop, release, unload the help window, end.
  void shutDown();

  void showHelpFile();
  void showAbout();

  TuneWindow& window() { return window_; }
  // The help window, made by the first Using or About.
  HelpWindow& helpWindow();
  TuningModel& model() { return model_; }
  AudioOutput& output() { return output_; }
  PlayDriver& driver() { return driver_; }
  EarTestMode& earTest() { return earTest_; }
  PracticeWiring& practice() { return *practice_; }
  VarisaiWiring& varisai() { return *varisai_; }

 private:
  void wireTuningHandlers();
  void wireWindowHandlers();
  void stopAndRelease();
  // Sets the quitting flag, which ends the wait of any play in progress, and
  // ends the event loop once control is back in it.
  void endEventLoop();

  QtHostServices& host_;
  AudioOutput output_;
  PlayDriver driver_;
  TuneWindow window_;
  std::unique_ptr<HelpWindow> help_;
  WindowTuningLabels labels_;
  DriverNotePlayer player_;
  TuningModel model_;
  EarTestMode earTest_;
  bool ending_ = false;  // Exit or shut-down has run
  std::unique_ptr<PracticeWiring> practice_;
  std::unique_ptr<VarisaiWiring> varisai_;
};

}  // namespace nadavex
