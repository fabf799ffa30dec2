#pragma once

#include <QObject>
#include <memory>

namespace nadavex {

class AudioOutput;
class HostServices;
class NameSwarasMode;
class PracticeModules;
class SingAlongView;
class SynthLibrary;
class TuneWindow;
class TuningModel;

// The practice modes in the main window's Practice menu. Sing along's
// window comes from its module the first time it is chosen; Name the
// swaras plays over the drone's output and the note renderer. Any play
// request of the main window ends their sound first.
class PracticeWiring : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    TuneWindow& window;
    const TuningModel& model;
    AudioOutput& output;
    HostServices& host;
    PracticeModules& modules;
    SynthLibrary& synth;
  };
  // Listens for the main window's play requests, which come before each
  // play button's own signal and so before the play it starts.
  explicit PracticeWiring(Parts parts);
  ~PracticeWiring() override;

  void showSingAlong();
  // Sing along's window once made; null before, or when its module could
  // not be loaded.
  SingAlongView* singAlongView() { return singAlong_.get(); }
  void showNameSwaras();
  NameSwarasMode& nameSwaras() { return *nameSwaras_; }

 private:
  void endSessions();
  void closeWindows();

  Parts parts_;
  std::unique_ptr<SingAlongView> singAlong_;
  std::unique_ptr<NameSwarasMode> nameSwaras_;
};

}  // namespace nadavex
