#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/raga_catalog.h"
#include "practice/ear_test/practice_clock.h"
#include "practice/ear_test/random_source.h"
#include "practice/name_swaras/answer_keys.h"
#include "practice/name_swaras/name_swaras_session.h"
#include "practice/naming_sound/naming_player.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nadavex {

// What the window plays and keeps its rounds through; the program gives the
// ALSA output, the synthesis library and the SQLite history, tests fakes.
struct NameSwarasParts {
  naming::NamingPlayer& player;
  naming::NamingHistory& history;
  RandomSource& random;
  PracticeClock& clock;
  // Stops any sound of the main window; called before the drone starts.
  std::function<void()> stopOtherSound;
  // The history's message to show after a round, once; may be empty.
  std::function<std::string()> takeHistoryMessage;
  // The settings file that remembers the raga, instrument and length; ""
  // remembers nothing.
  QString settingsFile;
};

// Name the swaras: the drone in the learner's Sa, Sa and then a sequence of
// one to four swaras of the chosen raga on the veena or the flute, and one
// button per swara to answer with; the answer is marked place by place.
// Digits 1 to 9 and the swaras' names typed on the keyboard answer too.
class NameSwarasWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit NameSwarasWindow(NameSwarasParts parts, QWidget* parent = nullptr);
  ~NameSwarasWindow() override;

  // Takes Sa from the main window.
  void setStartingPoint(double saHz);
  // Ends the drone and the notes (a play elsewhere does this).
  void endSound();
  bool soundPlaying() const { return parts_.player.DronePlaying(); }
  double saHz() const;
  const naming::NameSwarasSession& session() const { return session_; }

 signals:
  // A round was answered and handed to the history.
  void roundAnswered();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void restoreChoices();
  void remember(const QString& key, const QVariant& value);
  void ragaChosen();
  void rebuildAnswerButtons();
  void lengthChosen();
  void pinToggled(bool on);
  void newRound();
  void replay();
  void playAnswer();
  void answer(std::size_t button);
  void eraseLast();
  // Reads one typed key as answers; true when it was one of theirs.
  bool typeKey(const QString& text);
  void play(const std::vector<naming::PlayNote>& notes);
  void refresh();
  void setStatus(const QString& text);
  naming::NoteVoice voice() const;

  NameSwarasParts parts_;
  music::RagaCatalog catalogue_;
  naming::NameSwarasSession session_;
  std::unique_ptr<naming::AnswerKeyReader> keys_;
  // The controls; each one's objectName, which tests and assistive tools
  // find it by, follows it.
  QComboBox* keyBox_ = nullptr;              // cboKey
  QSpinBox* fineBox_ = nullptr;              // spnFine
  QLabel* saLabel_ = nullptr;                // lblSa
  QComboBox* ragaBox_ = nullptr;             // cboRaga
  QComboBox* instrumentBox_ = nullptr;       // cboInstrument
  QSpinBox* lengthBox_ = nullptr;            // spnLength
  QCheckBox* pinBox_ = nullptr;              // chkPin
  QPushButton* newRoundButton_ = nullptr;    // cmdNewRound
  QPushButton* replayButton_ = nullptr;      // cmdReplay
  QPushButton* playAnswerButton_ = nullptr;  // cmdPlayAnswer
  QPushButton* eraseButton_ = nullptr;       // cmdErase
  std::vector<QPushButton*> answerButtons_;  // cmdAnswer1, cmdAnswer2, ...
  QLabel* answerLine_ = nullptr;             // lblAnswer
  QLabel* marksLine_ = nullptr;              // lblMarks
  QLabel* statusLine_ = nullptr;             // lblStatus
  QGridLayout* answerGrid_ = nullptr;
  bool restoring_ = false;
};

}  // namespace nadavex
