#pragma once

#include <QObject>
#include <string>

#include "music/raga_catalog.h"

namespace nadavex {

class EarTestPanel;
class EarTestSession;

// The ear test's remembered choices: the rounds per session, the raga, the
// target (the main window's note, any swara of the raga or one of them) and
// the random choice among the main window's notes. It fills the panel's
// choosers, hands the session the targets chosen and keeps every choice in
// the program's settings file for the next run.
class EarTestChoices : public QObject {
  Q_OBJECT

 public:
  EarTestChoices(EarTestPanel& panel, EarTestSession& session);

  // Takes the choices of the last run, once: called before the panel first
  // shows, so the program reads no settings until the ear test is used.
  void load();

 private:
  void chooseRaga(const std::string& name, std::string targetKey);
  void chooseTarget(const std::string& key);

  EarTestPanel& panel_;
  EarTestSession& session_;
  music::RagaCatalog catalog_;
  const music::Raga* raga_ = nullptr;
  bool loaded_ = false;
};

}  // namespace nadavex
