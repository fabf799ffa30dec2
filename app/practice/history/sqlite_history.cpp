#include "practice/history/sqlite_history.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "practice/history/history_connection.h"
#include "practice/history/history_path.h"
#include "practice/history/history_salvage.h"
#include "practice/history/history_schema.h"
#include "practice/history/naming_rows.h"
#include "practice/history/round_rows.h"

namespace nadavex {

namespace {

constexpr const char* kNewerVersion = "a newer version of Nadavex made it";
constexpr const char* kNotOurs =
    "it is not a Nadavex history (it holds no table of rounds as Nadavex keeps them); it is left "
    "as it is";
constexpr const char* kNotRegular = "it is not a regular file";

// Why opening or writing failed, in the learner's words.
std::string ReasonOf(int code, bool writing) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program kept it locked";
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return "it cannot be written (read-only)";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "permission was refused";
    case SQLITE_CONSTRAINT:
      return std::string("the file refused the round (") + sqlite3_errstr(code) + ")";
    case SQLITE_IOERR:
      return "writing failed (the disk may be full)";
    default:
      break;
  }
  return std::string(writing ? "the round could not be written (" : "it cannot be opened (") +
         sqlite3_errstr(code) + ")";
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Moves the damaged file and its WAL companions to a name not taken yet.
// The -wal file goes too: left behind, it would be replayed into the new
// file. Returns the new name of the file itself, empty on failure.
std::string KeepAside(const std::string& path) {
  const std::string stem = path + ".corrupt-" + TimeStamp();
  std::string aside = stem;
  for (int n = 2; std::filesystem::exists(aside) || std::filesystem::exists(aside + "-wal"); ++n) {
    aside = stem + "-" + std::to_string(n);
  }
  if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
  for (const char* companion : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path + companion, ignored)) {
      std::rename((path + companion).c_str(), (aside + companion).c_str());
    }
  }
  return aside;
}

// Brings the schema from `version` to this program's, one migration at a
// time. IMMEDIATE: a second instance migrating at the same time waits, then
// finds the work done by re-reading the version inside the transaction.
int Migrate(sqlite3* db, int version) {
  int code = SQLITE_OK;
  for (const HistoryMigration& step : HistoryMigrations()) {
    if (step.toVersion <= version) continue;
    code = Exec(db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return code;
    const int now = UserVersion(db, code);
    if (code == SQLITE_OK && now == step.toVersion - 1) {
      code = Exec(db, step.sql);
      if (code == SQLITE_OK) {
        code = Exec(db, ("PRAGMA user_version=" + std::to_string(step.toVersion)).c_str());
      }
    }
    if (code == SQLITE_OK) code = Exec(db, "COMMIT");
    if (code != SQLITE_OK) {
      Exec(db, "ROLLBACK");
      return code;
    }
  }
  return code;
}

// The tables beside the ear test's rounds, as the file names them, and
// what could be read of each.
using OtherTables = std::vector<std::pair<std::string, RowsRead>>;

// A new history file at `path` holding `rounds` and the rows of the other
// tables, written in one transaction in rollback-journal mode, so that
// nothing is left beside it.
int WriteNewHistory(const std::string& path, const std::vector<RoundRecord>& rounds,
                    const OtherTables& others) {
  sqlite3* db = nullptr;
  int code = OpenHistoryConnection(path, HistoryAccess::kReadWrite, kHistoryBusyTimeoutMs, db);
  if (code == SQLITE_OK) code = Migrate(db, 0);
  sqlite3_stmt* insert = nullptr;
  if (code == SQLITE_OK) code = Exec(db, "BEGIN");
  if (code == SQLITE_OK) {
    code = sqlite3_prepare_v2(db, InsertRoundSql().c_str(), -1, &insert, nullptr);
  }
  for (std::size_t i = 0; code == SQLITE_OK && i < rounds.size(); ++i) {
    BindRound(insert, rounds[i]);
    code = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (code == SQLITE_DONE) code = SQLITE_OK;
  }
  sqlite3_finalize(insert);
  for (std::size_t i = 0; code == SQLITE_OK && i < others.size(); ++i) {
    code = InsertRows(db, others[i].first, others[i].second);
  }
  if (code == SQLITE_OK) code = Exec(db, "COMMIT");
  sqlite3_close_v2(db);
  return code;
}

// The names of the file's tables other than the rounds (Name the swaras'
// rounds, the varisai reports and any later one), from its schema.
std::vector<std::string> OtherTableNames(sqlite3* db) {
  std::vector<std::string> names;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table'"
                         " AND name <> 'rounds' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                         -1, &select, nullptr) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW) {
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    }
  }
  sqlite3_finalize(select);
  return names;
}

// What can still be read of a damaged history at `path`: the ear test's
// rounds, and every readable row of each other table.
RoundsRead Salvage(const std::string& path, OtherTables& others) {
  RoundsRead read;
  read.damaged = true;
  sqlite3* db = nullptr;
  if (OpenHistoryConnection(path, HistoryAccess::kReadOnly, kHistoryBusyTimeoutMs, db) !=
      SQLITE_OK) {
    return read;
  }
  int code = SQLITE_OK;
  const int version = UserVersion(db, code);
  if (code == SQLITE_OK && version == HistorySchemaVersion() &&
      CheckSchema(db, version, code) == SchemaFit::kOurs) {
    read = ReadEveryRound(db);
    read.damaged = true;
    // The names come from the schema just checked as ours, not from input.
    for (std::string& name : OtherTableNames(db)) {
      RowsRead rows = ReadEveryRow(db, name);
      others.emplace_back(std::move(name), std::move(rows));
    }
  }
  sqlite3_close_v2(db);
  return read;
}

std::string Plural(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " round" : " rounds");
}

}  // namespace

SqliteHistory::~SqliteHistory() {
  Close();
}

void SqliteHistory::Close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_finalize(insertNaming_);
  insertNaming_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteHistory::Fail(int code, const std::string& what, bool writing) {
  Close();
  if (message_.empty()) {
    message_ = owner_ + " cannot keep its history in " + path_ + ": " +
               (what.empty() ? ReasonOf(code, writing) : what) +
               ". The practice goes on without it; the rounds kept so far are not changed.";
  }
  return false;
}

std::string SqliteHistory::TakeMessage() {
  std::string message;
  message.swap(message_);
  return message;
}

bool SqliteHistory::Open(const std::string& path, int busyTimeoutMs) {
  Close();
  path_ = path;
  busyTimeoutMs_ = busyTimeoutMs;
  if (path.empty()) return Fail(SQLITE_CANTOPEN, "there is no home folder to keep it in");
  const music::Outcome<void> length = CheckPathLength(path);
  if (!length.Ok()) return Fail(SQLITE_CANTOPEN, length.Error());
  if (!MakePrivateFolders(FolderOf(path))) {
    return Fail(SQLITE_CANTOPEN, "its folder cannot be made");
  }
  switch (OpenOnce()) {
    case OpenResult::kOpen:
      return true;
    case OpenResult::kFailed:
      return false;
    case OpenResult::kDamaged:
      break;
  }
  return Rebuild();
}

SqliteHistory::OpenResult SqliteHistory::OpenOnce() {
  Close();
  const auto failed = [this](int code, const std::string& what) {
    Fail(code, what);
    return OpenResult::kFailed;
  };
  if (IsPresentButNotRegular(path_)) return failed(SQLITE_CANTOPEN, kNotRegular);
  const music::Outcome<void> writable = CheckWritable(path_);
  if (!writable.Ok()) return failed(SQLITE_READONLY, writable.Error());

  // The header first, with a plain read: a file a newer program left in
  // rollback-journal mode is refused before SQLite could change a byte.
  HistoryHeader header;
  const bool exists = ReadHistoryHeader(path_, header);
  if (exists && !header.empty && !header.database) return OpenResult::kDamaged;
  if (exists && header.database && !header.wal && header.userVersion > HistorySchemaVersion()) {
    return failed(SQLITE_OK, kNewerVersion);
  }

  // The file must exist for SQLite to open it without creating it: made
  // empty here (SQLite takes an empty file as a new database), private.
  if (!exists) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return failed(SQLITE_CANTOPEN, "");
    if (fd >= 0) ::close(fd);
  }
  int code = OpenHistoryConnection(path_, HistoryAccess::kReadWrite, busyTimeoutMs_, db_);
  if (code != SQLITE_OK) return IsDamage(code) ? OpenResult::kDamaged : failed(code, "");
  if (!IdentityOf(path_, identity_)) return failed(SQLITE_CANTOPEN, "");
  // SQLite opens a write-protected file read-only without saying so.
  if (sqlite3_db_readonly(db_, "main") == 1) return failed(SQLITE_READONLY, "");

  // The version and the schema, read before any statement that writes.
  const int version = UserVersion(db_, code);
  if (IsDamage(code)) return OpenResult::kDamaged;
  if (code != SQLITE_OK) return failed(code, "");
  if (version > HistorySchemaVersion()) return failed(SQLITE_OK, kNewerVersion);
  const SchemaFit fit = CheckSchema(db_, version, code);
  if (IsDamage(code)) return OpenResult::kDamaged;
  if (code != SQLITE_OK) return failed(code, "");
  if (fit == SchemaFit::kNotOurs) return failed(SQLITE_OK, kNotOurs);

  const std::string mode = QueryText(db_, "PRAGMA journal_mode=WAL", code);
  if (IsDamage(code)) return OpenResult::kDamaged;
  if (code != SQLITE_OK) return failed(code, "");
  if (mode != "wal") return failed(SQLITE_CANTOPEN, "");
  // Every commit reaches the disk before the round counts as kept.
  Exec(db_, "PRAGMA synchronous=FULL");

  code = Migrate(db_, version);
  if (IsDamage(code)) return OpenResult::kDamaged;
  if (code != SQLITE_OK) return failed(code, "");
  code = sqlite3_prepare_v3(db_, InsertRoundSql().c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert_,
                            nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_prepare_v3(db_, InsertNamingRoundSql(), -1, SQLITE_PREPARE_PERSISTENT,
                              &insertNaming_, nullptr);
  }
  if (IsDamage(code)) return OpenResult::kDamaged;
  if (code != SQLITE_OK) return failed(code, "");
  return OpenResult::kOpen;
}

bool SqliteHistory::Rebuild() {
  Close();
  OtherTables others;
  const RoundsRead read = Salvage(path_, others);
  // The new history is written whole under a name of its own before the
  // damaged file moves, so that no readable round is ever only in memory.
  std::string fresh = path_ + ".rebuilt-XXXXXX";
  const int fd = ::mkstemp(fresh.data());
  if (fd < 0) return Fail(SQLITE_CORRUPT, "it is damaged and no new history can be made beside it");
  ::close(fd);
  const int code = WriteNewHistory(fresh, read.rounds, others);
  if (code != SQLITE_OK) {
    std::remove(fresh.c_str());
    std::remove((fresh + "-journal").c_str());
    return Fail(code, "it is damaged and no new history can be made beside it");
  }
  keptAside_ = KeepAside(path_);
  if (keptAside_.empty()) {
    std::remove(fresh.c_str());
    return Fail(SQLITE_CORRUPT, "it is damaged and cannot be moved aside");
  }
  if (std::rename(fresh.c_str(), path_.c_str()) != 0) {
    return Fail(SQLITE_CORRUPT, "it is damaged; it is kept as " + keptAside_ +
                                    " and its readable rounds as " + fresh);
  }
  if (OpenOnce() != OpenResult::kOpen) {
    if (message_.empty()) Fail(SQLITE_CORRUPT, "it is damaged and the new history is too");
    return false;
  }
  const auto kept = static_cast<std::int64_t>(read.rounds.size());
  message_ = "The ear-test history " + path_ + " was damaged: " +
             (kept == 0 && read.lost == 0
                  ? std::string("no round in it could be read")
                  : Plural(kept) + " could be read and were kept in a new history, and " +
                        Plural(read.lost) + " were lost") +
             ". The damaged file is kept as " + keptAside_ + ".";
  return true;
}

bool SqliteHistory::RepairIfDamaged() {
  if (db_ == nullptr) return false;
  bool damaged = ReadEveryRound(db_).damaged;
  for (const std::string& name : OtherTableNames(db_)) {
    if (!damaged) damaged = ReadEveryRow(db_, name).damaged;
  }
  if (!damaged) return true;
  return Rebuild();
}

bool SqliteHistory::StillTheFile() {
  // The file at the path may have been deleted or replaced since it was
  // opened: a round written to the old one would be lost with it.
  FileIdentity now;
  if (!IdentityOf(path_, now) || !(now == identity_)) {
    // The WAL is named after the path, not the file: its frames are folded
    // into the file they belong to, wherever that is now, and the WAL
    // emptied, or they would be replayed into the file now at the path.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (!Open(path_, busyTimeoutMs_)) return false;
  }
  return true;
}

bool SqliteHistory::Insert(sqlite3_stmt* SqliteHistory::*statement,
                           const std::function<void(sqlite3_stmt*)>& bind) {
  if (db_ == nullptr || !StillTheFile()) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_stmt* insert = this->*statement;
    sqlite3_reset(insert);
    bind(insert);
    // One insert in autocommit mode is one transaction.
    const int code = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (code == SQLITE_DONE) return true;
    if (!IsDamage(code) || attempt > 0) return Fail(code, "", true);
    if (!Rebuild()) return false;
  }
  return false;
}

bool SqliteHistory::AppendNaming(const naming::NamingRoundRecord& r) {
  return Insert(&SqliteHistory::insertNaming_, [&r](sqlite3_stmt* s) { BindNamingRound(s, r); });
}

bool SqliteHistory::Append(const RoundRecord& r) {
  return Insert(&SqliteHistory::insert_, [&r](sqlite3_stmt* s) { BindRound(s, r); });
}

HistoryRead ReadHistory(const std::string& path) {
  HistoryRead read;
  const auto refuse = [&read](const std::string& message) {
    read.ok = false;
    read.rounds.clear();
    read.message = message;
    return read;
  };
  if (path.empty()) return read;
  const music::Outcome<void> length = CheckPathLength(path);
  if (!length.Ok()) {
    return refuse("The history " + path + " cannot be read: " + length.Error() + ".");
  }
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return read;
  if (IsPresentButNotRegular(path)) {
    return refuse("The history " + path + " cannot be read: " + kNotRegular + ".");
  }
  HistoryHeader header;
  if (!ReadHistoryHeader(path, header)) {
    return refuse("The history " + path + " cannot be read (permission was refused).");
  }
  if (header.database && !header.wal && header.userVersion > HistorySchemaVersion()) {
    return refuse("The history " + path + " was made by a newer version of Nadavex.");
  }

  // Where the file or its folder cannot be written, the WAL's shared memory
  // cannot be shared either; and a WAL-mode file without a WAL holds every
  // round in itself. Either is read as it is on the disk, with nothing made
  // beside it.
  const music::Outcome<void> writable = CheckWritable(path);
  std::error_code noWal;
  const bool alone = header.wal && !std::filesystem::exists(path + "-wal", noWal);
  sqlite3* db = nullptr;
  int code = OpenHistoryConnection(
      path, writable.Ok() && !alone ? HistoryAccess::kReadOnly : HistoryAccess::kImmutable,
      kHistoryBusyTimeoutMs, db);
  const int version = code == SQLITE_OK ? UserVersion(db, code) : 0;
  SchemaFit fit = SchemaFit::kNotOurs;
  if (code == SQLITE_OK && version <= HistorySchemaVersion()) {
    fit = CheckSchema(db, version, code);
  }
  RoundsRead rounds;
  if (code == SQLITE_OK && fit == SchemaFit::kOurs && version == HistorySchemaVersion()) {
    rounds = ReadEveryRound(db);
  }
  sqlite3_close_v2(db);

  if (IsDamage(code) || (!header.empty && !header.database)) {
    read.damaged = true;
    return refuse("The history " + path + " cannot be read (it is damaged).");
  }
  if (code != SQLITE_OK) {
    return refuse("The history " + path + " cannot be read (" + sqlite3_errstr(code) + ").");
  }
  if (version > HistorySchemaVersion()) {
    return refuse("The history " + path + " was made by a newer version of Nadavex.");
  }
  if (fit == SchemaFit::kEmpty) return read;
  if (fit == SchemaFit::kNotOurs) {
    return refuse("The file " + path +
                  " is not a Nadavex history (it holds no table of rounds as Nadavex keeps "
                  "them); it is left as it is.");
  }
  if (version < HistorySchemaVersion()) {
    // Brought up to date by the next ear test; until then nothing to show
    // in this program's columns.
    return refuse("The history " + path + " will be brought up to date by the next ear test.");
  }
  if (rounds.code != SQLITE_OK && !rounds.damaged) {
    return refuse("The history " + path + " cannot be read (" + sqlite3_errstr(rounds.code) + ").");
  }
  read.rounds = std::move(rounds.rounds);
  // In the order they were kept, which is the order of time unless two
  // instances crossed; a table scan and a sort of the nearly sorted rows
  // beat walking the time index with one lookup per row.
  const auto byTime = [](const RoundRecord& a, const RoundRecord& b) {
    return a.finishedAtMs < b.finishedAtMs;
  };
  if (!std::is_sorted(read.rounds.begin(), read.rounds.end(), byTime)) {
    std::stable_sort(read.rounds.begin(), read.rounds.end(), byTime);
  }
  if (rounds.damaged) {
    read.damaged = true;
    read.message = "The history " + path +
                   " is damaged: " + Plural(static_cast<std::int64_t>(read.rounds.size())) +
                   " could be read and " + Plural(rounds.lost) +
                   " could not. The next ear-test round keeps them in a new history.";
  } else if (!writable.Ok()) {
    read.message = "The history " + path + " can be read but not written: " + writable.Error() +
                   ". New rounds are not kept in it.";
  }
  return read;
}

}  // namespace nadavex

namespace nadavex {

NamingHistoryRead ReadNamingHistory(const std::string& path) {
  NamingHistoryRead read;
  const auto refuse = [&read](const std::string& message) {
    read.ok = false;
    read.rounds.clear();
    read.message = message;
    return read;
  };
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return read;
  if (!CheckPathLength(path).Ok() || IsPresentButNotRegular(path)) {
    return refuse("The history " + path + " cannot be read.");
  }
  HistoryHeader header;
  if (!ReadHistoryHeader(path, header)) {
    return refuse("The history " + path + " cannot be read (permission was refused).");
  }
  if (header.empty) return read;
  if (!header.database) return refuse("The history " + path + " cannot be read (it is damaged).");
  if (!header.wal && header.userVersion > HistorySchemaVersion()) {
    return refuse("The history " + path + " was made by a newer version of Nadavex.");
  }
  // Read as ReadHistory reads: as it is on the disk where its WAL cannot be
  // shared or holds nothing.
  std::error_code noWal;
  const bool alone = header.wal && !std::filesystem::exists(path + "-wal", noWal);
  sqlite3* db = nullptr;
  int code = OpenHistoryConnection(
      path,
      CheckWritable(path).Ok() && !alone ? HistoryAccess::kReadOnly : HistoryAccess::kImmutable,
      kHistoryBusyTimeoutMs, db);
  const int version = code == SQLITE_OK ? UserVersion(db, code) : 0;
  SchemaFit fit = SchemaFit::kNotOurs;
  if (code == SQLITE_OK && version <= HistorySchemaVersion()) fit = CheckSchema(db, version, code);
  NamingRoundsRead rounds;
  const bool readable = code == SQLITE_OK && fit == SchemaFit::kOurs;
  if (readable && version >= kNamingRoundsVersion) rounds = ReadEveryNamingRound(db);
  sqlite3_close_v2(db);

  if (IsDamage(code)) return refuse("The history " + path + " cannot be read (it is damaged).");
  if (code != SQLITE_OK) {
    return refuse("The history " + path + " cannot be read (" + sqlite3_errstr(code) + ").");
  }
  if (version > HistorySchemaVersion()) {
    return refuse("The history " + path + " was made by a newer version of Nadavex.");
  }
  if (fit == SchemaFit::kEmpty) return read;
  if (fit == SchemaFit::kNotOurs) {
    return refuse("The file " + path + " is not a Nadavex history; it is left as it is.");
  }
  if (rounds.code != SQLITE_OK) {
    return refuse("The history " + path + " cannot be read (" + sqlite3_errstr(rounds.code) + ").");
  }
  read.rounds = std::move(rounds.rounds);
  if (rounds.damaged) {
    read.message = "The history " + path +
                   " is damaged: " + Plural(static_cast<std::int64_t>(read.rounds.size())) +
                   " could be read; the rest could not.";
  }
  return read;
}

}  // namespace nadavex
