#pragma once

#include <QObject>
#include <memory>

namespace nadavex {

class AudioOutput;
class NameSwarasMode;
class SingAlongWindow;
class SynthLibrary;
class TuneWindow;
class TuningModel;

namespace alsa {
class AlsaCapture;
class AlsaDeviceCatalogue;
class AlsaStreamOutput;
}  // namespace alsa

// The practice modes in the main window's Practice menu. Sing along opens
// its window over the real microphone and output, Name the swaras over the
// drone's output and the note renderer; any play request of the main window
// ends their sound first.
class PracticeWiring : public QObject {
  Q_OBJECT

 public:
  // Listens for the main window's play requests, which come before each
  // play button's own signal and so before the play it starts.
  PracticeWiring(TuneWindow& window, const TuningModel& model, AudioOutput& output,
                 SynthLibrary& synth);
  ~PracticeWiring() override;

  void showSingAlong();
  SingAlongWindow* singAlongWindow() { return singAlong_.get(); }
  void showNameSwaras();
  NameSwarasMode& nameSwaras() { return *nameSwaras_; }

 private:
  void endSessions();

  TuneWindow& window_;
  const TuningModel& model_;
  AudioOutput& output_;
  std::unique_ptr<alsa::AlsaCapture> capture_;
  std::unique_ptr<alsa::AlsaStreamOutput> droneOutput_;
  std::unique_ptr<alsa::AlsaDeviceCatalogue> devices_;
  std::unique_ptr<SingAlongWindow> singAlong_;
  std::unique_ptr<NameSwarasMode> nameSwaras_;
};

}  // namespace nadavex
