#pragma once

#include <memory>

#include "ui/practice_modules.h"

namespace nadavex {

class SingAlongWindow;

namespace alsa {
class AlsaCapture;
class AlsaDeviceCatalogue;
class AlsaStreamOutput;
}  // namespace alsa

// Sing along over the real microphone and output, aubio's detector and the
// living tambura. The devices are made before the window and go after it,
// since the window's session uses them until it ends.
class AlsaSingAlong : public SingAlongView {
 public:
  explicit AlsaSingAlong(const SingAlongNeeds& needs);
  ~AlsaSingAlong() override;

  QWidget& Window() override;
  void SetStartingPoint(double saHz, int ratioNum, int ratioDen) override;
  void EndSession() override;

 private:
  std::unique_ptr<alsa::AlsaCapture> capture_;
  std::unique_ptr<alsa::AlsaStreamOutput> droneOutput_;
  std::unique_ptr<alsa::AlsaDeviceCatalogue> devices_;
  std::unique_ptr<SingAlongWindow> window_;
};

}  // namespace nadavex
