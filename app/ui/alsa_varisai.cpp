/*
 * Assembles the varisai window from audio devices, a pitch detector, a drone and rendered notes,
 * and passes the caller's requests on to it. This object owns the devices and the note renderer,
 * and the window reaches them through VarisaiParts.
 */
#include "ui/alsa_varisai.h"

#include <random>

#include "core/program_folder.h"
#include "playback/alsa/alsa_capture.h"
#include "playback/alsa/alsa_stream_output.h"
#include "practice/history/history_path.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "ui/varisai_notes.h"
#include "ui/varisai_window.h"

namespace nadavex {

AlsaVarisai::AlsaVarisai(const VarisaiNeeds& needs)
    : capture_(std::make_unique<alsa::AlsaCapture>()),
      output_(std::make_unique<alsa::AlsaStreamOutput>()) {
  std::string error;
  notes_ = std::make_unique<RendererNotes>(ProgramFolder(&error));
  VarisaiParts parts{
      *capture_,
      *output_,
      [] { return pitch::MakeAubioPitchDetector(); },
      [](double saHz) { return sing::MakeTamburaDroneSource(saHz, std::random_device{}()); },
      [this](bool flute) {
        // Runs when the window asks for notes, through the captured this, so notes_ must still
        // exist then. A failed outcome becomes a null pointer and its reason goes no further.
        music::Outcome<varisai::NoteSamples> notes = notes_->For(flute);
        return notes.Ok() ? std::move(notes.Value()) : nullptr;
      },
      needs.stopOtherSound,
      needs.historyPath.empty() ? HistoryFilePath() : needs.historyPath};
  window_ = std::make_unique<VarisaiWindow>(std::move(parts));
}

AlsaVarisai::~AlsaVarisai() {
  // The window goes first because its note callback reads notes_ and its parts refer to the
  // devices.
  window_.reset();
}

QWidget& AlsaVarisai::Window() {
  return *window_;
}

void AlsaVarisai::SetStartingPoint(double saHz) {
  window_->setStartingPoint(saHz);
}

void AlsaVarisai::EndSession() {
  window_->endSession();
}

}  // namespace nadavex
