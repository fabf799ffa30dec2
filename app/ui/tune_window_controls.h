#pragma once

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace nadavex {

class RawTextLabel;

// The main window's controls by what they do. Each widget's objectName is
// its control name (given after each member), which tests and assistive
// tools find it by.
struct TuneWindowControls {
  QGroupBox* sruthiFrame = nullptr;              // fraChooseSruthi
  std::array<QRadioButton*, 5> sruthiOptions{};  // optSruthi_0 to optSruthi_4
  QGroupBox* instrumentFrame = nullptr;          // frmInstru
  QRadioButton* fluteOption = nullptr;           // optFlute
  QRadioButton* veenaOption = nullptr;           // optVeena
  QGroupBox* droneFrame = nullptr;               // fraSruthi
  QRadioButton* droneHighOption = nullptr;       // optSruthiOn
  QRadioButton* droneMediumOption = nullptr;     // optsruthiHalf
  QRadioButton* droneOffOption = nullptr;        // optSruthiOff
  QLabel* saFreqCaption = nullptr;               // Label1
  RawTextLabel* saFreqLabel = nullptr;           // lblSruthi
  QPushButton* playSa = nullptr;                 // cmdSa
  QPushButton* playTunedNote = nullptr;          // cmdNote
  QPushButton* playThaaraSa = nullptr;           // cmdThaara
  QLabel* instructions = nullptr;                // Label2
  QGroupBox* stepUpFrame = nullptr;              // Frame2
  QLabel* upArrow = nullptr;                     // imgUpL
  QPushButton* stepUpLarge = nullptr;            // cmdUL
  QPushButton* stepUpMedium = nullptr;           // cmdUM
  QPushButton* stepUpSmall = nullptr;            // cmdUS
  QGroupBox* stepDownFrame = nullptr;            // Frame3
  QLabel* downArrow = nullptr;                   // imgDnL
  QPushButton* stepDownLarge = nullptr;          // cmdDL
  QPushButton* stepDownMedium = nullptr;         // cmdDM
  QPushButton* stepDownSmall = nullptr;          // cmdDS
  QPushButton* playCorrectNote = nullptr;        // cmdCorrect
  QGroupBox* targetFrame = nullptr;              // Frame1
  QRadioButton* gaOption = nullptr;              // optGa
  QRadioButton* maOption = nullptr;              // optMa
  QRadioButton* paOption = nullptr;              // optPa
  QRadioButton* upperSaOption = nullptr;         // optUsa
  RawTextLabel* resultLabel = nullptr;           // lblShow
  QPushButton* showResult = nullptr;             // cmdShow
  RawTextLabel* tunedFreqLabel = nullptr;        // lblNoteFr
  QLabel* targetNameCaption = nullptr;           // Label3
  RawTextLabel* targetNameLabel = nullptr;       // lblCNoteName
  QLabel* targetFreqCaption = nullptr;           // Label4
  RawTextLabel* targetFreqLabel = nullptr;       // lblcFreq
  QPushButton* playTambura = nullptr;            // cmdPlayTamb
};

}  // namespace nadavex
