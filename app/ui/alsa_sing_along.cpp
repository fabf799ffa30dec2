/*
 * Assembles the sing-along window from real audio devices and passes the caller's requests on to
 * it. The constructor makes the devices, lends them to the window through SingAlongParts and keeps
 * ownership itself.
 */
#include "ui/alsa_sing_along.h"

#include <random>

#include "music/just_swaras.h"
#include "playback/alsa/alsa_capture.h"
#include "playback/alsa/alsa_device_catalogue.h"
#include "playback/alsa/alsa_stream_output.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "ui/program_settings.h"
#include "ui/sing_along_window.h"

namespace nadavex {

AlsaSingAlong::AlsaSingAlong(const SingAlongNeeds& needs)
    : capture_(std::make_unique<alsa::AlsaCapture>()),
      droneOutput_(std::make_unique<alsa::AlsaStreamOutput>()),
      devices_(std::make_unique<alsa::AlsaDeviceCatalogue>()) {
  SingAlongParts parts{
      *capture_,
      *droneOutput_,
      [] { return pitch::MakeAubioPitchDetector(); },
      [](double saHz) { return sing::MakeTamburaDroneSource(saHz, std::random_device{}()); },
      needs.stopOtherSound,
      *devices_,
      ProgramSettingsFile(),
      [](double saHz, const sounds::TamburaSetup& setup) {
        // The seed is drawn inside the lambda, so each source gets its own rather than one fixed
        // when the window was made.
        return sing::MakeTamburaDroneSource(saHz, std::random_device{}(), setup);
      }};
  window_ = std::make_unique<SingAlongWindow>(std::move(parts));
}

AlsaSingAlong::~AlsaSingAlong() {
  // Members are destroyed in reverse order of declaration, which already puts the window first;
  // the explicit reset keeps that order even if the members are rearranged.
  window_.reset();
}

QWidget& AlsaSingAlong::Window() {
  return *window_;
}

// A ratio that matches no just swara falls back to pa, so the window still gets a valid index.
void AlsaSingAlong::SetStartingPoint(double saHz, int ratioNum, int ratioDen) {
  // The main window's target (ga, ma, pa or upper Sa) among the just swaras.
  window_->setStartingPoint(saHz,
                            music::JustSwaraOfRatio(ratioNum, ratioDen).value_or(music::kPaIndex));
}

void AlsaSingAlong::EndSession() {
  window_->endSession();
}

}  // namespace nadavex
