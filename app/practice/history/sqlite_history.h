#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "round_history.h"
#include "round_record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nadavex {

// How long a write waits for another instance's write before it counts as
// locked. Rounds are single short inserts, so two instances never come near.
inline constexpr int kHistoryBusyTimeoutMs = 1000;

// The ear test's history in one SQLite file: WAL mode, a versioned schema,
// each round committed in its own transaction. Anything that keeps the file
// from being written (it cannot be opened, stays locked, sits in a read-only
// folder, the disk is full, a newer program made it) leaves one message and
// the store unavailable: later rounds go nowhere and nothing already stored
// is touched. A damaged file is renamed aside, never overwritten, and a new
// one is started in its place.
class SqliteHistory : public RoundHistory {
 public:
  SqliteHistory() = default;
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;
  ~SqliteHistory() override;

  // Opens the file, creating it and its folders (0700) when missing, and
  // brings its schema up to date. True when rounds can be appended.
  bool Open(const std::string& path, int busyTimeoutMs = kHistoryBusyTimeoutMs);
  bool Available() const { return db_ != nullptr; }
  bool Append(const RoundRecord& round) override;

  // The text to show the learner about the last problem, once: empty when
  // there is none or it was taken already.
  std::string TakeMessage();
  // Where a damaged file was kept, when Open found one.
  const std::string& KeptAsidePath() const { return keptAside_; }

 private:
  bool OpenOnce(bool& damaged);
  bool Fail(int code, const std::string& what);
  void Close();

  std::string path_;
  int busyTimeoutMs_ = kHistoryBusyTimeoutMs;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string message_;
  std::string keptAside_;
};

// Everything in the history file, ordered by time, read without creating or
// changing the file. A missing file is an empty history.
struct HistoryRead {
  bool ok = true;
  std::vector<RoundRecord> rounds;
  std::string message;  // why it could not be read
};
HistoryRead ReadHistory(const std::string& path);

}  // namespace nadavex
