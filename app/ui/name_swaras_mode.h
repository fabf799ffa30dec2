#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/seeded_random.h"
#include "practice/history/sqlite_naming_history.h"
#include "practice/naming_sound/naming_player.h"

namespace nadavex {

class NameSwarasWindow;
class SynthLibrary;
class TuneWindow;

namespace alsa {
class AlsaStreamOutput;
}  // namespace alsa

// Practice - Name the swaras: its window over the drone's ALSA output, the
// program's note renderer and the one history file, made when first chosen.
class NameSwarasMode : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    TuneWindow& window;
    SynthLibrary& synth;
    std::function<void()> stopOtherSound;
    std::string historyPath;  // empty: $XDG_DATA_HOME/nadavex/history.sqlite3
    QString settingsFile;     // empty: the program's settings file
  };
  explicit NameSwarasMode(Parts parts);
  ~NameSwarasMode() override;

  // Shows the window with Sa taken from the main window the first time.
  void open(double mainSaHz);
  // Ends the drone and the notes, if they sound.
  void endSound();
  void close();
  NameSwarasWindow* window() { return window_.get(); }

 signals:
  // A round was answered and handed to the history.
  void roundAnswered();

 private:
  Parts parts_;
  std::unique_ptr<alsa::AlsaStreamOutput> output_;
  std::unique_ptr<NoteRenderer> renderer_;
  std::unique_ptr<naming::NamingPlayer> player_;
  SqliteNamingHistory history_;
  SeededRandom random_;
  SystemPracticeClock clock_;
  std::unique_ptr<NameSwarasWindow> window_;
};

}  // namespace nadavex
