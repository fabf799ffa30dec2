/*
 * Runs the ear test over the main window's exercise and shows its history. The menu actions lead
 * to open() and showHistory(); the session works on the exercise through WindowRoundTuning and
 * keeps rounds through LazyHistory. Each change in the session calls refresh(), which redraws the
 * panel from viewOf(), runs the one-second ticker during a round and reports history problems
 * outside one. The panel and the history window are made on first use, so code here has to allow
 * for either being absent.
 */
#include "ui/ear_test_mode.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>

#include "playback/host_services.h"
#include "practice/ear_test/practice_texts.h"
#include "practice/ear_test/session_summary.h"
#include "practice/ear_test/target_choices.h"
#include "practice/history/history_path.h"
#include "tuning/tuning_model.h"
#include "ui/practice_window.h"
#include "ui/tune_window.h"

namespace nadavex {

const TuningState& WindowRoundTuning::State() const {
  return model_.State();
}

void WindowRoundTuning::ChooseTarget(TargetNoteOption option) {
  // The model takes the option first, then the window is made to show it.
  model_.ChooseTargetNote(option);
  window_.showTarget(option);
}

TargetNoteOption WindowRoundTuning::ChosenTarget() const {
  return window_.chosenTarget();
}

void WindowRoundTuning::SetUnofferedTarget(const RoundTarget& target) {
  // The ratio is narrowed to 16 bits, so both numbers of a target must fit in an int16_t.
  model_.SetUnofferedTarget(static_cast<int16_t>(target.num), static_cast<int16_t>(target.den),
                            target.name);
}

void WindowRoundTuning::SetTunedFreq(float freq) {
  model_.MutableState().TunedFreq = freq;
}

void WindowRoundTuning::ClearResult() {
  labels_.SetLabelText(TuningLabel::lblShow, "");
}

void WindowRoundTuning::ShowResult() {
  model_.ShowResult();
}

std::string LazyHistory::Prepare() {
  if (tried_) return {};
  // Set before the outcome is known: a store that failed to open is not opened again by later
  // rounds, and its message is returned once.
  tried_ = true;
  store_.Open(path_);
  return store_.TakeMessage();
}

bool LazyHistory::Append(const RoundRecord& round) {
  appended_ = true;
  // The exchange clears the request as it reads it, so one damage report leads to one repair, made
  // before the new round is written.
  if (std::exchange(repair_, false)) store_.RepairIfDamaged();
  return store_.Append(round);
}

// Members are initialised in the order the class declares them. session_ receives tuning_,
// random_, clock_ and store_, so these must stay declared above it; they then also outlive it at
// destruction.
EarTestMode::EarTestMode(Parts parts)
    : window_(parts.window),
      model_(parts.model),
      host_(parts.host),
      tuning_(parts.window, parts.model, parts.labels),
      random_(FreshSeed()),
      store_(parts.historyPath.empty() ? HistoryFilePath() : parts.historyPath),
      session_(tuning_, random_, clock_, store_),
      modules_(parts.modules) {
  QMenu* practice = window_.practiceMenu();
  QAction* mnuEarTest = practice->addAction(QStringLiteral("&Ear test"));
  mnuEarTest->setObjectName(QStringLiteral("mnuEarTest"));
  QAction* mnuHistory = practice->addAction(QStringLiteral("&History\u2026"));
  mnuHistory->setObjectName(QStringLiteral("mnuHistory"));
  connect(mnuEarTest, &QAction::triggered, this, &EarTestMode::open);
  connect(mnuHistory, &QAction::triggered, this, &EarTestMode::showHistory);

  // From here on the model holds a pointer to session_, which the destructor takes back.
  model_.SetObserver(&session_);
  session_.SetChangeListener([this] { refresh(); });
  ticker_.setInterval(1000);
  connect(&ticker_, &QTimer::timeout, this, &EarTestMode::refresh);
  refresh();
}

void EarTestMode::makePanel() {
  panel_ = std::make_unique<EarTestPanel>(&window_);
  EarTestPanel* panel = panel_.get();
  // EarTestChoices connects to the panel in its constructor, so a rounds choice has two receivers:
  // it stores the count, and the connection below hands it to the session.
  choices_ = std::make_unique<EarTestChoices>(*panel, session_);
  panel->setRoundsPerSession(session_.RoundsPerSession());
  connect(panel, &EarTestPanel::newRoundClicked, this, &EarTestMode::newRound);
  connect(panel, &EarTestPanel::giveUpClicked, this, [this] { session_.GiveUp(); });
  connect(panel, &EarTestPanel::roundsPerSessionChosen, this,
          [this](int count) { session_.SetRoundsPerSession(count); });
  connect(panel, &EarTestPanel::randomTargetToggled, this,
          [this](bool on) { session_.SetRandomTarget(on); });
  // Closing the panel leaves the ear test: the round in progress is dropped
  // and the main window's exercise gets its own target note back.
  connect(panel, &EarTestPanel::closed, this, [this] { session_.Leave(); });

  // A new panel has empty labels until the next change in the session, so it is filled at once.
  panel->showView(viewOf());
}

EarTestPanel& EarTestMode::panel() {
  if (!panel_) makePanel();
  return *panel_;
}

EarTestMode::~EarTestMode() {
  // The model is only referenced here and may live on; without this it would keep a pointer to a
  // destroyed session.
  model_.SetObserver(nullptr);
}

void EarTestMode::open() {
  EarTestPanel& shown = panel();
  // The stored choices are taken before a round can start below, so the first round already uses
  // the remembered raga, target and count.
  choices_->load();
  if (!shown.isVisible()) {
    PlacePracticeWindow(shown, window_);
    shown.show();
  }
  shown.raise();
  shown.activateWindow();
  // A round in progress is kept when the panel is opened again. After a finished session, or
  // before the first round, a new one begins.
  if (session_.Phase() != RoundPhase::kInRound) newRound();
}

void EarTestMode::newRound() {
  // Opens the store on the first call; later calls return no message and cost nothing.
  const std::string problem = store_.Prepare();
  if (!problem.empty()) host_.ShowMessage(problem, "");
  session_.NewRound();
}

void EarTestMode::tellHistoryProblem() {
  const std::string problem = store_.TakeMessage();
  if (!problem.empty()) host_.ShowMessage(problem, "");
}

HistoryView* EarTestMode::historyView() {
  if (!history_) {
    std::string error;
    // On failure history_ stays null, so the next request tries the module again.
    history_ = modules_.MakeHistoryView(&window_, &error);
    if (!history_) host_.ShowMessage(error, "");
  }
  return history_.get();
}

bool EarTestMode::historyShown() const {
  return history_ && history_->Window().isVisible();
}

void EarTestMode::showHistory() {
  HistoryView* view = historyView();
  if (view == nullptr) return;
  // A history an older version kept is brought up to date first, so that
  // its rounds show.
  std::error_code ignored;
  // Without a file there is nothing to bring up to date, and the store is left for the first round
  // to open. The error code form of exists() does not throw; a path that cannot be examined counts
  // as absent.
  if (std::filesystem::exists(store_.Path(), ignored)) {
    const std::string problem = store_.Prepare();
    if (!problem.empty()) host_.ShowMessage(problem, "");
  }
  HistoryRead read = ReadHistory(store_.Path());
  // The repair is put off to the next round's Append; the rounds that could be read are still
  // shown now.
  if (read.damaged) store_.RepairBeforeNextRound();
  view->ShowRounds(std::move(read.rounds), read.message);
  const NamingHistoryRead naming = ReadNamingHistory(store_.Path());
  view->ShowNamingRounds(naming.rounds, naming.message);
  QWidget& history = view->Window();
  // Only a hidden window is placed, so one the user has moved stays where it is when the history
  // is refreshed.
  if (!history.isVisible()) PlacePracticeWindow(history, window_);
  history.show();
  history.raise();
  history.activateWindow();
}

void EarTestMode::end() {
  session_.Interrupt();
  ticker_.stop();
  if (panel_) panel_->hide();
  if (history_) history_->Window().hide();
}

EarTestPanelView EarTestMode::viewOf() const {
  EarTestPanelView view;
  const EarTestSession& s = session_;
  view.inRound = s.Phase() == RoundPhase::kInRound;
  // The session's number is 0 before the first round; max turns it into 1, so the panel starts
  // with round 1.
  view.round = RoundText(std::max(1, s.RoundNumber()), s.RoundsPerSession());
  if (s.RoundNumber() > 0) view.target = TargetText(s.Target());
  view.elapsed = DurationText(s.ElapsedMs());
  view.steps = s.StepsUsed();
  view.peeks = s.Peeks();
  switch (s.LastEnd()) {
    case RoundEnd::kNone:
      view.score = view.inRound ? "Tune the note with the step buttons, then press Result."
                                : "Press New round to begin.";
      break;
    case RoundEnd::kScored:
    case RoundEnd::kGivenUp:
      // back() needs at least one round: a scored or given-up end relies on the session having
      // added that round to its list first.
      view.score = ScoreText(s.SessionRounds().back());
      if (s.Phase() == RoundPhase::kSessionOver) view.score += ". The session is over.";
      break;
    case RoundEnd::kCancelled:
      view.score = "The round was stopped: the sruthi, instrument or note changed.";
      break;
  }
  if (!s.SessionRounds().empty()) {
    view.summary = (s.Phase() == RoundPhase::kSessionOver ? "Session: " : "So far: ") +
                   SummaryText(SummaryOf(s.SessionRounds()));
  }
  // The note waits for a first finished round, as nothing can be lost before that.
  if (!store_.Kept() && !s.SessionRounds().empty()) {
    view.history = "These rounds are not being kept in the history.";
  }
  return view;
}

void EarTestMode::refresh() {
  if (panel_) panel_->showView(viewOf());
  if (session_.Phase() == RoundPhase::kInRound) {
    // Starting an active timer begins its interval again, so frequent changes during a round would
    // keep putting off the next tick.
    if (!ticker_.isActive()) ticker_.start();
  } else {
    ticker_.stop();
    tellHistoryProblem();
    // TakeAppended stands first so that its flag is cleared even when the history is hidden;
    // otherwise an old round would cause a reload later.
    if (store_.TakeAppended() && history_ && history_->Window().isVisible()) showHistory();
  }
}

}  // namespace nadavex
