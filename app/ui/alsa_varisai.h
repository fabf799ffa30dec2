#pragma once

#include <memory>

#include "ui/practice_modules.h"

namespace nadavex {

class RendererNotes;
class VarisaiWindow;

namespace alsa {
class AlsaCapture;
class AlsaStreamOutput;
}  // namespace alsa

// The varisai window over the real microphone and output, aubio's detector,
// the living tambura and the program's note renderer. The devices are made
// before the window and go after it.
class AlsaVarisai : public VarisaiView {
 public:
  explicit AlsaVarisai(const VarisaiNeeds& needs);
  ~AlsaVarisai() override;

  QWidget& Window() override;
  void SetStartingPoint(double saHz) override;
  void EndSession() override;

 private:
  std::unique_ptr<alsa::AlsaCapture> capture_;
  std::unique_ptr<alsa::AlsaStreamOutput> output_;
  std::unique_ptr<RendererNotes> notes_;
  std::unique_ptr<VarisaiWindow> window_;
};

}  // namespace nadavex
