#include "sqlite_history.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "history_path.h"
#include "history_schema.h"

namespace nadavex {

namespace {

constexpr const char* kInsert =
    "INSERT INTO rounds (finished_at_ms, target, sa_hz, target_hz, start_hz, tuned_hz, cents,"
    " hit, gave_up, steps, duration_ms, session_id, round_in_session, instrument, peeks)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";

constexpr const char* kSelect =
    "SELECT finished_at_ms, target, sa_hz, target_hz, start_hz, tuned_hz, cents, hit, gave_up,"
    " steps, duration_ms, session_id, round_in_session, instrument, peeks"
    " FROM rounds ORDER BY id";

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// Why a write failed, in the learner's words.
std::string ReasonOf(int code, const std::string& path) {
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
    default:
      break;
  }
  if (::access(FolderOf(path).c_str(), W_OK) != 0) return "its folder is read-only";
  if ((code & 0xff) == SQLITE_IOERR) return "writing failed (the disk may be full)";
  return std::string("it cannot be opened (") + sqlite3_errstr(code) + ")";
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a statement that returns one text or number row; code in `code`.
std::string QueryText(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(stmt, 0);
      if (value != nullptr) text = reinterpret_cast<const char*>(value);
      code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return text;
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

RoundRecord RowOf(sqlite3_stmt* stmt) {
  RoundRecord r;
  r.finishedAtMs = sqlite3_column_int64(stmt, 0);
  const unsigned char* target = sqlite3_column_text(stmt, 1);
  if (target != nullptr) r.target = reinterpret_cast<const char*>(target);
  r.saHz = static_cast<float>(sqlite3_column_double(stmt, 2));
  r.targetHz = static_cast<float>(sqlite3_column_double(stmt, 3));
  r.startHz = static_cast<float>(sqlite3_column_double(stmt, 4));
  r.tunedHz = static_cast<float>(sqlite3_column_double(stmt, 5));
  r.cents = sqlite3_column_double(stmt, 6);
  r.hit = sqlite3_column_int(stmt, 7) != 0;
  r.gaveUp = sqlite3_column_int(stmt, 8) != 0;
  r.steps = sqlite3_column_int(stmt, 9);
  r.durationMs = sqlite3_column_int64(stmt, 10);
  r.sessionId = sqlite3_column_int64(stmt, 11);
  r.roundInSession = sqlite3_column_int(stmt, 12);
  r.instrument = sqlite3_column_int(stmt, 13);
  r.peeks = sqlite3_column_int(stmt, 14);
  return r;
}

}  // namespace

SqliteHistory::~SqliteHistory() {
  Close();
}

void SqliteHistory::Close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteHistory::Fail(int code, const std::string& what) {
  Close();
  if (message_.empty()) {
    message_ = "The ear test cannot keep its history in " + path_ + ": " +
               (what.empty() ? ReasonOf(code, path_) : what) +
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
  if (!MakePrivateFolders(FolderOf(path))) {
    return Fail(SQLITE_CANTOPEN, "its folder cannot be made");
  }
  bool damaged = false;
  if (OpenOnce(damaged)) return true;
  if (!damaged) return false;

  Close();
  keptAside_ = KeepAside(path);
  if (keptAside_.empty()) return Fail(SQLITE_CORRUPT, "it is damaged and cannot be moved aside");
  damaged = false;
  if (!OpenOnce(damaged)) return false;
  message_ = "The ear-test history " + path + " was damaged. It has been kept as " + keptAside_ +
             ", and a new history begins.";
  return true;
}

bool SqliteHistory::OpenOnce(bool& damaged) {
  int code =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return Fail(code, "");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  // SQLite opens a write-protected file read-only without saying so.
  if (sqlite3_db_readonly(db_, "main") == 1) return Fail(SQLITE_READONLY, "");

  // The first read of the file tells a database from anything else.
  const std::string mode = QueryText(db_, "PRAGMA journal_mode=WAL", code);
  if (IsDamage(code)) {
    damaged = true;
    return false;
  }
  if (code != SQLITE_OK) return Fail(code, "");
  if (mode != "wal") return Fail(SQLITE_CANTOPEN, "");
  const std::string check = QueryText(db_, "PRAGMA quick_check", code);
  if (IsDamage(code) || (code == SQLITE_OK && check != "ok")) {
    damaged = true;
    return false;
  }
  if (code != SQLITE_OK) return Fail(code, "");
  // Every commit reaches the disk before the round counts as kept.
  Exec(db_, "PRAGMA synchronous=FULL");

  const int version = std::stoi("0" + QueryText(db_, "PRAGMA user_version", code));
  if (code != SQLITE_OK) return Fail(code, "");
  if (version > HistorySchemaVersion()) {
    return Fail(SQLITE_OK, "a newer version of Nadavex made it");
  }
  const auto& migrations = HistoryMigrations();
  for (int v = version; v < HistorySchemaVersion(); ++v) {
    // IMMEDIATE: a second instance migrating at the same time waits, then
    // finds the work done by re-reading the version inside the transaction.
    code = Exec(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return Fail(code, "");
    const int now = std::stoi("0" + QueryText(db_, "PRAGMA user_version", code));
    if (code == SQLITE_OK && now == v) {
      code = Exec(db_, migrations[static_cast<std::size_t>(v)].c_str());
      if (code == SQLITE_OK) {
        code = Exec(db_, ("PRAGMA user_version=" + std::to_string(v + 1)).c_str());
      }
    }
    if (code == SQLITE_OK) code = Exec(db_, "COMMIT");
    if (code != SQLITE_OK) {
      Exec(db_, "ROLLBACK");
      return Fail(code, "");
    }
  }
  code = sqlite3_prepare_v3(db_, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
  if (code != SQLITE_OK) return Fail(code, "");
  return true;
}

bool SqliteHistory::Append(const RoundRecord& r) {
  if (db_ == nullptr) return false;
  sqlite3_stmt* s = insert_;
  sqlite3_reset(s);
  sqlite3_bind_int64(s, 1, r.finishedAtMs);
  sqlite3_bind_text(s, 2, r.target.c_str(), static_cast<int>(r.target.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(s, 3, r.saHz);
  sqlite3_bind_double(s, 4, r.targetHz);
  sqlite3_bind_double(s, 5, r.startHz);
  sqlite3_bind_double(s, 6, r.tunedHz);
  sqlite3_bind_double(s, 7, r.cents);
  sqlite3_bind_int(s, 8, r.hit ? 1 : 0);
  sqlite3_bind_int(s, 9, r.gaveUp ? 1 : 0);
  sqlite3_bind_int(s, 10, r.steps);
  sqlite3_bind_int64(s, 11, r.durationMs);
  sqlite3_bind_int64(s, 12, r.sessionId);
  sqlite3_bind_int(s, 13, r.roundInSession);
  sqlite3_bind_int(s, 14, r.instrument);
  sqlite3_bind_int(s, 15, r.peeks);
  // One insert in autocommit mode is one transaction: the round is kept
  // whole or not at all.
  const int code = sqlite3_step(s);
  sqlite3_reset(s);
  if (code != SQLITE_DONE) return Fail(code, "");
  return true;
}

HistoryRead ReadHistory(const std::string& path) {
  HistoryRead read;
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return read;

  sqlite3* db = nullptr;
  // NOMUTEX: this connection never leaves the thread that reads, so the
  // per-column locking of the serialized mode is pure cost.
  int code =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* stmt = nullptr;
  if (code == SQLITE_OK) {
    sqlite3_busy_timeout(db, kHistoryBusyTimeoutMs);
    int versionCode = SQLITE_OK;
    const int version = std::stoi("0" + QueryText(db, "PRAGMA user_version", versionCode));
    code = versionCode;
    if (code == SQLITE_OK && version > HistorySchemaVersion()) {
      read.ok = false;
      read.message = "The history " + path + " was made by a newer version of Nadavex.";
    } else if (code == SQLITE_OK && version < HistorySchemaVersion()) {
      // Brought up to date by the next ear test; until then nothing to show
      // in this program's columns.
      read.ok = false;
      read.message = "The history " + path + " will be brought up to date by the next ear test.";
    } else if (code == SQLITE_OK) {
      const std::string count = QueryText(db, "SELECT count(*) FROM rounds", code);
      if (code == SQLITE_OK) read.rounds.reserve(std::stoul("0" + count));
      // In the order they were kept, which is the order of time unless two
      // instances crossed; a table scan and a sort of the nearly sorted rows
      // beat walking the time index with one lookup per row.
      code = sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
      while (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
        read.rounds.push_back(RowOf(stmt));
        code = SQLITE_OK;
      }
      if (code == SQLITE_DONE) code = SQLITE_OK;
      const auto byTime = [](const RoundRecord& a, const RoundRecord& b) {
        return a.finishedAtMs < b.finishedAtMs;
      };
      if (!std::is_sorted(read.rounds.begin(), read.rounds.end(), byTime)) {
        std::stable_sort(read.rounds.begin(), read.rounds.end(), byTime);
      }
    }
  }
  if (code != SQLITE_OK && read.ok) {
    read.ok = false;
    read.rounds.clear();
    read.message = "The history " + path + " cannot be read (" +
                   (IsDamage(code) ? std::string("it is damaged") : sqlite3_errstr(code)) + ").";
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  return read;
}

}  // namespace nadavex
