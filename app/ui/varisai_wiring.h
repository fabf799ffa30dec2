#pragma once

#include <QObject>
#include <memory>

namespace nadavex {

class AudioOutput;
class HostServices;
class PracticeModules;
class TuneWindow;
class TuningModel;
class VarisaiView;

// Practice - Varisai: its window comes from its module the first time it is
// chosen; any play request of the main window stops what it plays first,
// and the window goes with the main window.
class VarisaiWiring : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    TuneWindow& window;
    const TuningModel& model;
    AudioOutput& output;
    HostServices& host;
    PracticeModules& modules;
  };
  explicit VarisaiWiring(Parts parts);
  ~VarisaiWiring() override;

  void showVarisai();
  // The window once made; null before, or when its module could not load.
  VarisaiView* varisaiView() { return varisai_.get(); }

 private:
  Parts parts_;
  std::unique_ptr<VarisaiView> varisai_;
};

}  // namespace nadavex
