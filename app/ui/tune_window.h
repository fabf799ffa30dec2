#pragma once

#include <QMainWindow>
#include <string>
#include <string_view>

#include "tuning/tuning_labels.h"
#include "tuning/tuning_options.h"
#include "ui/tune_window_controls.h"

class QAction;
class QMenu;

namespace nadavex {

// The step buttons, from the large step up to the small step down.
enum class PitchStep { kUpLarge, kUpMedium, kUpSmall, kDownLarge, kDownMedium, kDownSmall };

// frmTune, the main window: every control at its place, in its colours,
// with the start-up selections (sruthi E, veena, pa, drone off) and labels.
// It holds no tuning logic: it says what the user does through its signals,
// each raised once per real action whether it came from the mouse, the
// keyboard or an assistive tool, and shows what it is given.
// Closing it cannot be refused: it tells its owner, then closes.
class TuneWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit TuneWindow(QWidget* parent = nullptr);

  // Writes the exact characters into one of the labels the tuning handlers
  // own, and reads them back.
  void setLabel(TuningLabel label, std::string_view text);
  const std::string& label(TuningLabel label) const;

  // Shows `option` as the chosen target note, as a click would; a change of
  // choice says targetChosen like any other.
  void showTarget(TargetNoteOption option);
  // The target note the options show as chosen.
  TargetNoteOption chosenTarget() const;

  // The practice modes' menu, beside the program's own menus; made on first
  // use so that each practice mode adds its own entries.
  QMenu* practiceMenu();

 signals:
  // An option became the chosen one of its frame, or the chosen one was
  // clicked again (which starts the exercise over).
  void sruthiChosen(int index);  // 0 (C) to 4 (G)
  void instrumentChosen(InstrumentOption option);
  void targetChosen(TargetNoteOption option);
  void droneVolumeChosen(DroneVolumeOption option);

  // Raised just before the signal of any button that plays (the four play
  // buttons, the step buttons, Play Tambura).
  void playRequested();
  void playSaPressed();
  void playTunedNotePressed();
  void playCorrectNotePressed();
  void playThaaraSaPressed();
  void stepPressed(PitchStep step);
  void playTamburaPressed();
  void resultPressed();

  void exitChosen();   // Exit
  void usingChosen();  // Help - Using Nadavex
  void aboutChosen();  // Help - About

  // The user is closing the window (its close box or the system's close).
  void unloading();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void connectChoices();
  void connectButtons();
  void nameStepButtons();
  RawTextLabel* labelWidget(TuningLabel label) const;

  TuneWindowControls c_;
  QMenu* practiceMenu_ = nullptr;
};

}  // namespace nadavex
