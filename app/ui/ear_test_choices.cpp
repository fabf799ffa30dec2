/*
 * Keeps the ear test's panel, its session and the settings file in step. The constructor puts
 * defaults in place and then listens to the panel; load() later replaces them with the stored
 * choices. Both routes go through chooseRaga, which ends in chooseTarget, so the session's targets
 * are always built from the raga the panel shows.
 */
#include "ui/ear_test_choices.h"

#include "practice/ear_test/ear_test_session.h"
#include "practice/ear_test/target_choices.h"
#include "ui/ear_test_panel.h"
#include "ui/program_settings.h"

namespace nadavex {

namespace {

const QString kRoundsKey = QStringLiteral("earTest/roundsPerSession");
const QString kRagaKey = QStringLiteral("earTest/raga");
const QString kTargetKey = QStringLiteral("earTest/target");
const QString kRandomKey = QStringLiteral("earTest/randomTarget");

void Remember(const QString& key, const QVariant& value) {
  ProgramSettings().setValue(key, value);
}

}  // namespace

EarTestChoices::EarTestChoices(EarTestPanel& panel, EarTestSession& session)
    : panel_(panel), session_(session) {
  panel_.setRagas(RagaChoices(catalog_), "");
  // Gives raga_ its first value; chooseTarget dereferences it, so this has to come before any
  // choice can arrive.
  chooseRaga(kDefaultEarTestRaga, kMainWindowTargetKey);

  connect(&panel_, &EarTestPanel::ragaChosen, this, [this](const std::string& name) {
    // The target is read before chooseRaga refills its chooser, so a swara that both ragas have
    // stays chosen. What is stored afterwards is the outcome, which may be a fallback.
    chooseRaga(name, panel_.chosenTarget());
    Remember(kRagaKey, QString::fromStdString(raga_->name));
    Remember(kTargetKey, QString::fromStdString(panel_.chosenTarget()));
  });
  connect(&panel_, &EarTestPanel::targetChosen, this, [this](const std::string& key) {
    chooseTarget(key);
    Remember(kTargetKey, QString::fromStdString(key));
  });
  connect(&panel_, &EarTestPanel::roundsPerSessionChosen, this,
          [](int count) { Remember(kRoundsKey, count); });
  connect(&panel_, &EarTestPanel::randomTargetToggled, this, [this](bool on) {
    if (loaded_) Remember(kRandomKey, on);
  });
}

void EarTestChoices::load() {
  if (loaded_) return;
  const QSettings settings = ProgramSettings();
  const int rounds = settings.value(kRoundsKey, session_.RoundsPerSession()).toInt();
  // A stored 7 matches no item, so the panel keeps its present count and the session is given that
  // one.
  panel_.setRoundsPerSession(rounds);
  // Only a count the chooser offers: a file edited by hand gives no other.
  session_.SetRoundsPerSession(panel_.roundsPerSession());
  chooseRaga(
      settings.value(kRagaKey, QString::fromLatin1(kDefaultEarTestRaga)).toString().toStdString(),
      settings.value(kTargetKey, QString::fromLatin1(kMainWindowTargetKey))
          .toString()
          .toStdString());
  // Ticking the box raises toggled, which carries the choice to the session as well. loaded_ is
  // set only afterwards, so the value just read is not written back.
  panel_.setRandomTarget(settings.value(kRandomKey, false).toBool());
  loaded_ = true;
}

void EarTestChoices::chooseRaga(const std::string& name, std::string targetKey) {
  music::Outcome<const music::Raga*> found = catalog_.Find(name);
  // A raga this program does not know (a settings file from another
  // version) leaves the default one.
  if (!found.Ok()) found = catalog_.Find(kDefaultEarTestRaga);
  raga_ = found.Value();
  panel_.showRaga(raga_->name);
  // A swara the new raga lacks falls back to the main window's note.
  if (!OffersTarget(*raga_, targetKey)) targetKey = kMainWindowTargetKey;
  // The chooser is refilled before the session gets its targets, with a key already known to be on
  // offer.
  panel_.setTargets(TargetChoices(*raga_), targetKey);
  chooseTarget(targetKey);
}

void EarTestChoices::chooseTarget(const std::string& key) {
  session_.SetTargets(TargetsOfChoice(*raga_, key));
  // The random choice applies only while the main window's note is the target.
  panel_.setRandomTargetEnabled(key == kMainWindowTargetKey);
}

}  // namespace nadavex
