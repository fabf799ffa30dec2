/*
 * Builds the naming window and its sound chain on first use and afterwards only shows, silences or
 * closes that same window. The output and renderer feed the player, and the player, history,
 * random source and clock are lent to the window by reference, so they must outlive it.
 */
#include "ui/name_swaras_mode.h"

#include <QSettings>
#include <random>

#include "playback/alsa/alsa_stream_output.h"
#include "playback/note_renderer.h"
#include "practice/history/history_path.h"
#include "ui/name_swaras_window.h"
#include "ui/practice_window.h"
#include "ui/program_settings.h"
#include "ui/tune_window.h"

namespace nadavex {

NameSwarasMode::NameSwarasMode(Parts parts)
    : parts_(std::move(parts)),
      history_(parts_.historyPath.empty() ? HistoryFilePath() : parts_.historyPath),
      random_(std::random_device{}()) {
  if (parts_.settingsFile.isEmpty()) parts_.settingsFile = ProgramSettingsFile();
}

// window_ is declared last and so destroyed first: its destructor still calls Stop() on the
// player, which must be alive then.
NameSwarasMode::~NameSwarasMode() = default;

void NameSwarasMode::open(double mainSaHz) {
  const bool first = !window_;
  if (first) {
    output_ = std::make_unique<alsa::AlsaStreamOutput>();
    renderer_ = std::make_unique<NoteRenderer>(parts_.synth);
    player_ = std::make_unique<naming::NamingPlayer>(*output_, *renderer_, [](double saHz) {
      return sing::MakeTamburaDroneSource(saHz, std::random_device{}());
    });
    NameSwarasParts parts{*player_,
                          history_,
                          random_,
                          clock_,
                          parts_.stopOtherSound,
                          [this] { return history_.TakeMessage(); },
                          parts_.settingsFile};
    window_ = std::make_unique<NameSwarasWindow>(std::move(parts));
    // Passed on through the mode, so that listeners can connect before the window exists.
    connect(window_.get(), &NameSwarasWindow::roundAnswered, this, &NameSwarasMode::roundAnswered);
    // Only on the first opening; later ones keep the Sa the user has set here.
    window_->setStartingPoint(mainSaHz);
  }
  if (!window_->isVisible()) PlacePracticeWindow(*window_, parts_.window);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void NameSwarasMode::endSound() {
  if (window_) window_->endSound();
}

void NameSwarasMode::close() {
  if (window_) window_->close();
}

}  // namespace nadavex
