#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "practice/ear_test/round_history.h"
#include "practice/ear_test/round_record.h"
#include "practice/history/history_file_checks.h"
#include "practice/name_swaras/naming_round_record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nadavex {

// How long a write waits for another instance's write before it counts as
// locked. Rounds are single short inserts, so two instances never come near.
inline constexpr int kHistoryBusyTimeoutMs = 1000;

// The ear test's history in one SQLite file: WAL mode, a versioned schema,
// each round committed in its own transaction. Opening it reads only the
// header and the schema, whatever the number of rounds. Anything that keeps
// the file from being written (it cannot be opened, stays locked, is
// read-only or in a read-only folder, is not a regular file, the disk is
// full, a newer program made it, it is not a history of this program)
// leaves one message and the store unavailable: later rounds go nowhere and
// the file is left as it was, with nothing made beside it. A damaged file
// is renamed aside, never overwritten, after every round that can still be
// read is copied into the new history that takes its place. A file deleted
// or replaced while the store is open is opened afresh before the next
// round is written.
class SqliteHistory : public RoundHistory {
 public:
  // `owner` opens the learner's messages ("The ear test cannot keep ...").
  explicit SqliteHistory(std::string owner = "The ear test") : owner_(std::move(owner)) {}
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;
  ~SqliteHistory() override;

  // Opens the file, creating it and its folders (0700) when missing, and
  // brings its schema up to date. True when rounds can be appended.
  bool Open(const std::string& path, int busyTimeoutMs = kHistoryBusyTimeoutMs);
  bool Available() const { return db_ != nullptr; }
  bool Append(const RoundRecord& round) override;
  // Keeps an answered round of Name the swaras, as Append keeps a round.
  bool AppendNaming(const naming::NamingRoundRecord& round);
  // Reads the whole file and, when part of it is damaged, rebuilds it as
  // Open does for a damaged file. True when the store is available after.
  bool RepairIfDamaged();

  // The text to show the learner about the last problem, once: empty when
  // there is none or it was taken already.
  std::string TakeMessage();
  // Where a damaged file was kept, when one was found.
  const std::string& KeptAsidePath() const { return keptAside_; }

 private:
  enum class OpenResult { kOpen, kFailed, kDamaged };
  OpenResult OpenOnce();
  bool Rebuild();
  // Runs the insert `statement` with the values `bind` puts in it: one
  // transaction, kept whole or not at all. A damaged file is rebuilt once
  // and the insert tried again on the statement the rebuild prepared.
  bool Insert(sqlite3_stmt* SqliteHistory::*statement,
              const std::function<void(sqlite3_stmt*)>& bind);
  bool Fail(int code, const std::string& what, bool writing = false);
  void Close();
  // The file at the path is the one opened, opened afresh if it was
  // deleted or replaced: false when it cannot be.
  bool StillTheFile();

  std::string owner_;
  std::string path_;
  int busyTimeoutMs_ = kHistoryBusyTimeoutMs;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* insertNaming_ = nullptr;
  FileIdentity identity_;
  std::string message_;
  std::string keptAside_;
};

// Everything in the history file, ordered by time, read without creating or
// changing the file or anything beside it. A missing file is an empty
// history; a damaged one gives the rounds that can still be read.
struct HistoryRead {
  bool ok = true;
  bool damaged = false;
  std::vector<RoundRecord> rounds;
  std::string message;  // why it could not be read, or why not all of it
};
HistoryRead ReadHistory(const std::string& path);

// Name the swaras' rounds in the history file, in the order they were kept,
// read as ReadHistory reads: a missing file, or one that has no such rounds
// yet, is an empty list.
struct NamingHistoryRead {
  bool ok = true;
  std::vector<naming::NamingRoundRecord> rounds;
  std::string message;  // why it could not be read, or why not all of it
};
NamingHistoryRead ReadNamingHistory(const std::string& path);

}  // namespace nadavex
