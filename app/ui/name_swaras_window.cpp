/*
 * Runs the window in which the user hears a row of swaras and names them by button or keyboard.
 * The session holds the round, its phase and the adaptive length; the handlers change it first and
 * then call refresh(), which derives the buttons and the answer line from it. Clicks and typed
 * names meet in answer(), and sound goes out through play(). Choosing a raga replaces the
 * session's swaras, the key reader and the answer buttons together, because all three share the
 * same button indices. Raga, instrument, length and pin are kept in the settings file, while Sa is
 * not.
 */
#include "ui/name_swaras_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "music/cents.h"
#include "practice/name_swaras/swara_sequence.h"
#include "practice/naming_sound/raga_answer_swaras.h"
#include "practice/sing/just_swaras.h"
#include "tuning/control_plays.h"
#include "ui/combo_box_access.h"
#include "ui/named_labels.h"
#include "ui/practice_window.h"
#include "ui/sa_key_controls.h"

namespace nadavex {

namespace {

// These keys are what stored settings are found by: changing one makes the window fall back to its
// default for that choice.
const QString kRagaKey = QStringLiteral("nameSwaras/raga");
const QString kInstrumentKey = QStringLiteral("nameSwaras/instrument");
const QString kLengthKey = QStringLiteral("nameSwaras/length");
const QString kPinnedKey = QStringLiteral("nameSwaras/pinned");
const QString kVeena = QStringLiteral("veena");
const QString kFlute = QStringLiteral("flute");
// The raga the window starts in: its swaras are the ones Sing along starts
// with.
constexpr const char* kStartRaga = "Shankarabharanam";

// A melakarta numbered 29 with name N and first common name C reads "29 N (C)"; a raga that is no
// melakarta and has no common name reads just "N".
QString RagaText(const music::Raga& raga) {
  QString text = QString::fromStdString(raga.name);
  if (!raga.commonNames.empty()) {
    text += QStringLiteral(" (%1)").arg(QString::fromStdString(raga.commonNames.front()));
  }
  return raga.IsMelakarta() ? QStringLiteral("%1 %2").arg(raga.number).arg(text) : text;
}

// The name a raga is kept under: its common name where it has one.
QString RagaName(const music::Raga& raga) {
  return QString::fromStdString(raga.commonNames.empty() ? raga.name : raga.commonNames.front());
}

}  // namespace

NameSwarasWindow::NameSwarasWindow(NameSwarasParts parts, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      parts_(std::move(parts)),
      session_(parts_.random, parts_.clock, parts_.history) {
  // The widgets must exist before the choices are restored into them, and the restoring ends in
  // ragaChosen(), which makes the answer buttons.
  setObjectName(QStringLiteral("frmNameSwaras"));
  setWindowTitle(QStringLiteral("Name the swaras"));
  build();
  restoreChoices();
}

NameSwarasWindow::~NameSwarasWindow() {
  // The player belongs to the caller and lives on after the window, so its sound has to be ended
  // here.
  parts_.player.Stop();
}

// The signals are connected only after the boxes are filled: adding the first item to a combo box
// changes its current index, which would otherwise run the handlers on a half-built window.
void NameSwarasWindow::build() {
  auto* central = new QWidget;
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  auto* controls = new QGridLayout;
  layout->addLayout(controls);

  // Sa: a key of the harmonium's octave, fine-tuned in cents, as Sing along.
  keyBox_ = MakeSaKeyBox();
  fineBox_ = MakeSaFineBox();
  saLabel_ = new QLabel;
  saLabel_->setObjectName(QStringLiteral("lblSa"));
  controls->addWidget(BuddyCaption(QStringLiteral("Sa &key:"), keyBox_), 0, 0);
  controls->addWidget(keyBox_, 0, 1);
  controls->addWidget(fineBox_, 0, 2);
  controls->addWidget(saLabel_, 0, 3);

  ragaBox_ = new QComboBox;
  ragaBox_->setObjectName(QStringLiteral("cboRaga"));
  // This must stay the first item, because ragaChosen() takes index 0 to mean all positions and
  // does not look it up in the catalogue. The item data, not the visible text, is what gets stored
  // and searched for.
  ragaBox_->addItem(QStringLiteral("All 12 positions"),
                    QString::fromUtf8(naming::kAllPositionsName));
  for (const music::Raga& raga : catalogue_.All()) {
    ragaBox_->addItem(RagaText(raga), QString::fromStdString(raga.name));
  }
  ragaBox_->setAccessibleName(QStringLiteral("Raga"));
  controls->addWidget(BuddyCaption(QStringLiteral("&Raga:"), ragaBox_), 1, 0);
  controls->addWidget(ragaBox_, 1, 1, 1, 3);

  instrumentBox_ = new QComboBox;
  instrumentBox_->setObjectName(QStringLiteral("cboInstrument"));
  instrumentBox_->addItem(QStringLiteral("Veena"), kVeena);
  instrumentBox_->addItem(QStringLiteral("Flute"), kFlute);
  instrumentBox_->setAccessibleName(QStringLiteral("Instrument"));
  lengthBox_ = new QSpinBox;
  lengthBox_->setObjectName(QStringLiteral("spnLength"));
  lengthBox_->setRange(naming::kShortestSequence, naming::kLongestSequence);
  lengthBox_->setAccessibleName(QStringLiteral("Swaras in a round"));
  // The shortcut is T because the length caption already has L; Qt treats a letter shared by two
  // widgets as ambiguous and activates neither directly.
  pinBox_ = new QCheckBox(QStringLiteral("Pin leng&th"));
  pinBox_->setObjectName(QStringLiteral("chkPin"));
  pinBox_->setToolTip(QStringLiteral("Keep this length instead of adapting it to your answers"));
  controls->addWidget(BuddyCaption(QStringLiteral("&Instrument:"), instrumentBox_), 2, 0);
  controls->addWidget(instrumentBox_, 2, 1);
  auto* lengthRow = new QHBoxLayout;
  lengthRow->addWidget(BuddyCaption(QStringLiteral("&Length:"), lengthBox_));
  lengthRow->addWidget(lengthBox_);
  lengthRow->addWidget(pinBox_);
  controls->addLayout(lengthRow, 2, 2, 1, 2);

  newRoundButton_ = new QPushButton(QStringLiteral("&New round"));
  replayButton_ = new QPushButton(QStringLiteral("Re&play"));
  playAnswerButton_ = new QPushButton(QStringLiteral("Play &answer"));
  eraseButton_ = new QPushButton(QStringLiteral("&Erase last"));
  eraseButton_->setToolTip(QStringLiteral("Backspace"));
  newRoundButton_->setObjectName(QStringLiteral("cmdNewRound"));
  replayButton_->setObjectName(QStringLiteral("cmdReplay"));
  playAnswerButton_->setObjectName(QStringLiteral("cmdPlayAnswer"));
  eraseButton_->setObjectName(QStringLiteral("cmdErase"));
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {newRoundButton_, replayButton_, playAnswerButton_, eraseButton_}) {
    actions->addWidget(b);
    // A focused button would take Space for itself, so eventFilter() has to see the key first.
    b->installEventFilter(this);
  }
  layout->addLayout(actions);

  auto* answerBox = new QGroupBox(QStringLiteral("Your answer (keys 1 to 9, or type the names)"));
  answerGrid_ = new QGridLayout(answerBox);
  layout->addWidget(answerBox);

  answerLine_ = new QLabel;
  answerLine_->setObjectName(QStringLiteral("lblAnswer"));
  marksLine_ = new QLabel;
  marksLine_->setObjectName(QStringLiteral("lblMarks"));
  marksLine_->setWordWrap(true);
  statusLine_ = new QLabel;
  statusLine_->setObjectName(QStringLiteral("lblStatus"));
  statusLine_->setWordWrap(true);
  statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Plain text keeps messages and names from being read as markup.
  for (QLabel* label : {answerLine_, marksLine_, statusLine_}) label->setTextFormat(Qt::PlainText);
  layout->addWidget(answerLine_);
  layout->addWidget(marksLine_);
  layout->addWidget(statusLine_);
  layout->addStretch(1);

  const auto updateSa = [this] {
    saLabel_->setText(QStringLiteral("Sa = %1 Hz").arg(saHz(), 0, 'f', 1));
  };
  connect(keyBox_, &QComboBox::currentIndexChanged, this, updateSa);
  connect(fineBox_, &QSpinBox::valueChanged, this, updateSa);
  connect(ragaBox_, &QComboBox::currentIndexChanged, this, &NameSwarasWindow::ragaChosen);
  connect(instrumentBox_, &QComboBox::currentIndexChanged, this,
          [this] { remember(kInstrumentKey, instrumentBox_->currentData()); });
  connect(lengthBox_, &QSpinBox::valueChanged, this, &NameSwarasWindow::lengthChosen);
  connect(pinBox_, &QCheckBox::toggled, this, &NameSwarasWindow::pinToggled);
  connect(newRoundButton_, &QPushButton::clicked, this, &NameSwarasWindow::newRound);
  connect(replayButton_, &QPushButton::clicked, this, &NameSwarasWindow::replay);
  connect(playAnswerButton_, &QPushButton::clicked, this, &NameSwarasWindow::playAnswer);
  connect(eraseButton_, &QPushButton::clicked, this, &NameSwarasWindow::eraseLast);
  for (QComboBox* box : {keyBox_, ragaBox_, instrumentBox_}) ChooseOnItemToggle(*box);
  CloseOnEscape(*this);
  // The boxes were filled before the connections were made, so the label needs this first call to
  // show a value.
  updateSa();
}

// Puts the stored choices into the widgets. While restoring_ is set, the raga, length and pin
// handlers and remember() return at once, so nothing half restored reaches the session or the
// file. What those handlers would have done is therefore done here by hand.
void NameSwarasWindow::restoreChoices() {
  restoring_ = true;
  QSettings settings(parts_.settingsFile, QSettings::IniFormat);
  const bool remembered = !parts_.settingsFile.isEmpty();
  // With no settings file the fallback is used for each choice, and remember() writes nothing
  // either.
  const auto value = [&](const QString& key, const QVariant& fallback) {
    return remembered ? settings.value(key, fallback) : fallback;
  };
  // A missing or unknown name gives -1, and the start raga is looked up instead. The catalogue's
  // own name for it is used in the search, since that is what the items carry. If this fails too,
  // the list starts at index 0, all positions.
  int raga = ragaBox_->findData(value(kRagaKey, QString()).toString());
  if (raga < 0) {
    const auto start = catalogue_.Find(kStartRaga);
    raga = start.Ok() ? ragaBox_->findData(QString::fromStdString(start.Value()->name)) : 0;
  }
  ragaBox_->setCurrentIndex(std::max(raga, 0));
  instrumentBox_->setCurrentIndex(
      std::max(instrumentBox_->findData(value(kInstrumentKey, kVeena).toString()), 0));
  // Text that is no number reads as 0, and the clamp brings that or any other stray value into the
  // allowed range.
  const int length = std::clamp(value(kLengthKey, naming::kShortestSequence).toInt(),
                                naming::kShortestSequence, naming::kLongestSequence);
  lengthBox_->setValue(length);
  // Setting the spin box did not reach the session, because lengthChosen() returns early during
  // the restore.
  session_.Length() = naming::AdaptiveLength(length);
  pinBox_->setChecked(value(kPinnedKey, false).toBool());
  if (pinBox_->isChecked()) session_.Length().Pin(length);
  restoring_ = false;
  // Called directly after the flag is cleared, because the session needs its swaras and the window
  // its buttons even when the index never changed.
  ragaChosen();
}

void NameSwarasWindow::remember(const QString& key, const QVariant& value) {
  if (restoring_ || parts_.settingsFile.isEmpty()) return;
  QSettings(parts_.settingsFile, QSettings::IniFormat).setValue(key, value);
}

void NameSwarasWindow::setStartingPoint(double saHz) {
  ShowSa(*keyBox_, *fineBox_, saHz);
}

double NameSwarasWindow::saHz() const {
  return SaHzOf(*keyBox_, *fineBox_);
}

naming::NoteVoice NameSwarasWindow::voice() const {
  // The flute is given a Sa scaled by its own factor. Only the notes use this value: play() hands
  // the player the unscaled saHz() as well.
  const InstrumentOption option = instrumentBox_->currentData().toString() == kFlute
                                      ? InstrumentOption::kFlute
                                      : InstrumentOption::kVeena;
  const int32_t instrument = InstrumentNumberOf(option);
  const double sa = option == InstrumentOption::kFlute ? saHz() * kFluteSaFactor : saHz();
  return {instrument, TableFileOf(option), sa};
}

// Switches the session to the chosen raga. The session comes first, because the key reader and the
// buttons are both built from session_.Buttons(); the marks of the previous round are then cleared
// and the controls set to the new phase.
void NameSwarasWindow::ragaChosen() {
  if (restoring_) return;
  const QString name = ragaBox_->currentData().toString();
  remember(kRagaKey, name);
  if (ragaBox_->currentIndex() == 0) {
    session_.SetSwaras(naming::kAllPositionsName, naming::AllPositions());
  } else {
    const auto found = catalogue_.Find(name.toStdString());
    if (!found.Ok()) return;
    // The session gets the common name where there is one, while the settings keep the catalogue
    // name that the box is searched by.
    session_.SetSwaras(RagaName(*found.Value()).toStdString(),
                       naming::AnswerSwarasOf(*found.Value()));
  }
  keys_ = std::make_unique<naming::AnswerKeyReader>(session_.Buttons());
  rebuildAnswerButtons();
  ShowNamed(*marksLine_, QStringLiteral("Marks"), QString());
  refresh();
}

void NameSwarasWindow::rebuildAnswerButtons() {
  // Deleting a button also takes it out of the grid and its parent. This is done at once, which
  // holds only as long as no answer button's own click leads here.
  for (QPushButton* b : answerButtons_) delete b;
  answerButtons_.clear();
  const std::vector<naming::AnswerSwara>& buttons = session_.Buttons();
  constexpr int kPerRow = 7;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const QString name = QString::fromStdString(buttons[i].name);
    auto* b = new QPushButton(name);
    b->setObjectName(QStringLiteral("cmdAnswer%1").arg(i + 1));
    b->setAccessibleName(name);
    // Index 8 is offered as key 9; from index 9 on there is no single digit left, so only the name
    // is offered.
    const QString keys = i < 9 ? QStringLiteral("key %1, or type %2").arg(i + 1).arg(name)
                               : QStringLiteral("type %1").arg(name);
    b->setAccessibleDescription(keys);
    b->setToolTip(keys);
    b->installEventFilter(this);
    // The index is captured by value and refers to session_.Buttons(), so the buttons have to be
    // rebuilt whenever the swaras change.
    connect(b, &QPushButton::clicked, this, [this, i] { answer(i); });
    // With seven in a row, index 8 lands in row 1, column 1, both counted from 0.
    answerGrid_->addWidget(b, static_cast<int>(i) / kPerRow, static_cast<int>(i) % kPerRow);
    answerButtons_.push_back(b);
  }
  // Tab goes through the answers in their order.
  for (std::size_t i = 1; i < answerButtons_.size(); ++i) {
    setTabOrder(answerButtons_[i - 1], answerButtons_[i]);
  }
}

void NameSwarasWindow::lengthChosen() {
  if (restoring_) return;
  const int length = lengthBox_->value();
  if (pinBox_->isChecked()) {
    session_.Length().Pin(length);
  } else {
    // Without the pin, a length chosen by hand starts a fresh adaptation from that length.
    session_.Length() = naming::AdaptiveLength(length);
  }
  remember(kLengthKey, length);
}

void NameSwarasWindow::pinToggled(bool on) {
  if (restoring_) return;
  if (on) {
    session_.Length().Pin(lengthBox_->value());
  } else {
    session_.Length().Unpin();
  }
  remember(kPinnedKey, on);
}

// Plays the notes with the current voice and Sa, and reports trouble in the status line. Other
// sound is stopped only when the drone is not yet running, as a running drone means this window
// already has the sound.
void NameSwarasWindow::play(const std::vector<naming::PlayNote>& notes) {
  if (!parts_.player.DronePlaying() && parts_.stopOtherSound) parts_.stopOtherSound();
  // Read before Play(), which may open the output again. The loss is reported only if playing then
  // worked; otherwise the new error is shown instead.
  const std::string lost = parts_.player.LostMessage();
  const music::Outcome<void> played = parts_.player.Play(notes, voice(), saHz());
  if (!played.Ok()) {
    setStatus(QString::fromStdString(played.Error()));
  } else if (!lost.empty()) {
    setStatus(QString::fromStdString(lost) + QStringLiteral(" It was opened again."));
  }
}

void NameSwarasWindow::newRound() {
  if (!session_.NewRound()) return;
  // A name half typed in the last round must not run into the first answer of this one.
  keys_->Reset();
  // Cleared before play(), which may write an error here that has to stay visible.
  setStatus(QString());
  ShowNamed(*marksLine_, QStringLiteral("Marks"), QString());
  play(session_.Notes());
  refresh();
}

void NameSwarasWindow::replay() {
  // Allowed both while answering and afterwards, whereas playAnswer() waits until the round is
  // complete, since it belongs to the solution.
  if (session_.Phase() == naming::NamingPhase::kNoRound) return;
  play(session_.Replay());
  refresh();
}

void NameSwarasWindow::playAnswer() {
  if (session_.Phase() != naming::NamingPhase::kAnswered) return;
  play(session_.Notes());
}

// Takes one swara, from a click or from typing. The answer that completes the round moves the
// session to kAnswered, and only then are the marks shown, the new length taken over and the
// signal sent; earlier answers just refresh the line.
void NameSwarasWindow::answer(std::size_t button) {
  if (!session_.Answer(button)) return;
  if (session_.Phase() == naming::NamingPhase::kAnswered) {
    const std::vector<naming::SwaraMark> marks = session_.Marks();
    QStringList parts;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const QString played = QString::fromStdString(session_.Played()[i].name);
      const QString given = QString::fromStdString(session_.Answered()[i].name);
      // If the second swara was R and the answer G, the entry reads "2: G wrong, it was R". The
      // two-argument arg() fills both remaining places at once.
      parts << (marks[i] == naming::SwaraMark::kRight
                    ? QStringLiteral("%1: %2 right").arg(i + 1).arg(played)
                    : QStringLiteral("%1: %2 wrong, it was %3").arg(i + 1).arg(given, played));
    }
    ShowNamed(*marksLine_, QStringLiteral("Marks"), parts.join(QStringLiteral("; ")));
    const std::string message = parts_.takeHistoryMessage ? parts_.takeHistoryMessage() : "";
    if (!message.empty()) setStatus(QString::fromStdString(message));
    // The session may have adapted its length. Unblocked, setValue() would run lengthChosen(),
    // which replaces the adaptive length with a new one and loses its progress, so the value is
    // stored by hand below.
    const QSignalBlocker quiet(lengthBox_);
    lengthBox_->setValue(session_.Length().Length());
    remember(kLengthKey, session_.Length().Length());
    refresh();
    // Sent last, so that listeners find the window and the session already up to date.
    emit roundAnswered();
    return;
  }
  refresh();
}

void NameSwarasWindow::eraseLast() {
  session_.EraseLast();
  refresh();
}

// Feeds one typed character to the key reader and enters the swaras it settles, which may be none
// or several. True means the key was used up, even if no name is complete yet; false leaves it to
// the caller.
bool NameSwarasWindow::typeKey(const QString& text) {
  if (text.size() != 1 || !keys_ || session_.Phase() != naming::NamingPhase::kAnswering) {
    return false;
  }
  const QChar c = text.front();
  // Keeps the cast to char within ASCII and turns away control characters such as Return or
  // Escape, while Space still passes.
  if (c.unicode() > 0x7e || !c.isPrint()) return false;
  const std::vector<std::size_t> chosen = keys_->Press(static_cast<char>(c.unicode()));
  for (std::size_t button : chosen) answer(button);
  return true;
}

void NameSwarasWindow::keyPressEvent(QKeyEvent* event) {
  // Handled before typeKey(), which would refuse Backspace because its text is not printable.
  if (event->key() == Qt::Key_Backspace) {
    eraseLast();
    return;
  }
  if (!typeKey(event->text())) QMainWindow::keyPressEvent(event);
}

bool NameSwarasWindow::eventFilter(QObject* watched, QEvent* event) {
  // On a focused button, Space and Enter settle a name being typed (S before
  // S') rather than press the button.
  if (event->type() == QEvent::KeyPress && keys_ && !keys_->Typed().empty()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
        key->key() == Qt::Key_Enter) {
      // Enter is passed on as a blank too, because typeKey() refuses its control character.
      // Returning true keeps the button from being pressed as well.
      typeKey(QStringLiteral(" "));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Sets the controls from the session alone, so it has to follow each change of phase or answer.
void NameSwarasWindow::refresh() {
  const naming::NamingPhase phase = session_.Phase();
  const bool answering = phase == naming::NamingPhase::kAnswering;
  newRoundButton_->setEnabled(!session_.Buttons().empty());
  replayButton_->setEnabled(phase != naming::NamingPhase::kNoRound);
  playAnswerButton_->setEnabled(phase == naming::NamingPhase::kAnswered);
  eraseButton_->setEnabled(answering && !session_.Answered().empty());
  for (QPushButton* b : answerButtons_) b->setEnabled(answering);
  QString text;
  if (phase != naming::NamingPhase::kNoRound) {
    QStringList places;
    // With three swaras played and only S answered, the line reads "Your answer: S ? ?", which
    // also shows how many are still to come.
    for (std::size_t i = 0; i < session_.Played().size(); ++i) {
      places << (i < session_.Answered().size()
                     ? QString::fromStdString(session_.Answered()[i].name)
                     : QStringLiteral("?"));
    }
    text = QStringLiteral("Your answer: ") + places.join(QLatin1Char(' '));
  }
  answerLine_->setText(text);
  // Without a round the label still needs a name for screen readers, as its text is then empty.
  answerLine_->setAccessibleName(text.isEmpty() ? QStringLiteral("Your answer") : text);
}

void NameSwarasWindow::setStatus(const QString& text) {
  ShowNamed(*statusLine_, QStringLiteral("Status"), text);
}

void NameSwarasWindow::closeEvent(QCloseEvent* event) {
  // Closing only hides the window and its owner keeps it for the next opening, so the destructor
  // does not run here to end the sound.
  endSound();
  event->accept();
}

void NameSwarasWindow::endSound() {
  parts_.player.Stop();
}

}  // namespace nadavex
