#pragma once

#include <string>

#include "practice/history/sqlite_history.h"
#include "practice/name_swaras/naming_round_record.h"

namespace nadavex {

// Where Name the swaras keeps its answered rounds: the one history file,
// opened at the first round, so that nothing is written before the learner
// answers one. Problems are those of the history file, told once.
class SqliteNamingHistory : public naming::NamingHistory {
 public:
  explicit SqliteNamingHistory(std::string path) : path_(std::move(path)) {}
  bool Append(const naming::NamingRoundRecord& round) override;
  // The message to show about the file, once; empty when there is none.
  std::string TakeMessage() { return store_.TakeMessage(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  SqliteHistory store_{"Name the swaras"};
  bool tried_ = false;
};

}  // namespace nadavex
