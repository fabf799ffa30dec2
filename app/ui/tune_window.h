#pragma once

#include <QMainWindow>
#include <array>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace nadavex {

class RawTextLabel;

// frmTune, the main window: every control at its place, in its colours,
// with the start-up selections (sruthi E, veena, pa, drone off) and labels.
// It holds no tuning logic; the wiring connects its controls to handlers.
// Closing it cannot be refused: it tells its owner, then closes.
class TuneWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit TuneWindow(QWidget* parent = nullptr);

  QPushButton* cmdPlayTamb = nullptr;
  QGroupBox* fraSruthi = nullptr;
  QRadioButton* optsruthiHalf = nullptr;
  QRadioButton* optSruthiOff = nullptr;
  QRadioButton* optSruthiOn = nullptr;
  QGroupBox* fraChooseSruthi = nullptr;
  std::array<QRadioButton*, 5> optSruthi{};  // one control array, index 0 to 4
  QButtonGroup* optSruthiGroup = nullptr;    // gives each click its element's index
  QPushButton* cmdThaara = nullptr;
  QPushButton* cmdNote = nullptr;
  QPushButton* cmdSa = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* optGa = nullptr;
  QRadioButton* optUsa = nullptr;
  QRadioButton* optMa = nullptr;
  QRadioButton* optPa = nullptr;
  QGroupBox* Frame2 = nullptr;
  QPushButton* cmdUS = nullptr;
  QPushButton* cmdUM = nullptr;
  QPushButton* cmdUL = nullptr;
  QLabel* imgUpL = nullptr;
  QGroupBox* Frame3 = nullptr;
  QPushButton* cmdDL = nullptr;
  QPushButton* cmdDM = nullptr;
  QPushButton* cmdDS = nullptr;
  QLabel* imgDnL = nullptr;
  QPushButton* cmdCorrect = nullptr;
  QGroupBox* frmInstru = nullptr;
  QRadioButton* optVeena = nullptr;
  QRadioButton* optFlute = nullptr;
  QPushButton* cmdShow = nullptr;
  QLabel* Label4 = nullptr;
  RawTextLabel* lblCNoteName = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label1 = nullptr;
  RawTextLabel* lblcFreq = nullptr;
  RawTextLabel* lblNoteFr = nullptr;
  RawTextLabel* lblSruthi = nullptr;
  RawTextLabel* lblShow = nullptr;
  QLabel* Label2 = nullptr;

  QAction* mnuExit = nullptr;
  QAction* mnuUse = nullptr;
  QAction* mnuAbout = nullptr;

  // The practice modes' menu, beside the program's own menus; made on first
  // use so that each practice mode adds its own entries.
  QMenu* practiceMenu();

 signals:
  // The user is closing the window (its close box or the system's close).
  void unloading();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void buildControls(QWidget* client);

  QMenu* mnuPractice_ = nullptr;
};

}  // namespace nadavex
