/*
 * Keeps varisai reports as rows of the history file, reads them back and condenses them into
 * medians. Appending first has SqliteHistory ready the file and its schema, then inserts one row
 * over a separate connection. Reading uses a read-only connection and returns the rows it got,
 * with a message if it fails. The insert's bindings and the column reads go by position, so they
 * must follow the column order in the SQL texts.
 */
#include "practice/history/varisai_reports.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

#include "practice/history/history_connection.h"
#include "practice/history/sqlite_history.h"

namespace nadavex {

namespace {

// The id is left out, so SQLite assigns it. Values are bound by position, from finished_at_ms as 1
// to worst as 15.
constexpr const char* kInsertSql =
    "INSERT INTO varisai_reports (finished_at_ms, exercise, raga, speed, bpm, sa_hz,"
    " pitch_tolerance_cents, timing_tolerance_ms, score, median_abs_pitch_cents,"
    " median_abs_timing_ms, swaras, missed, held, worst)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// One bound value serves both uses of ?1. Takes that finished in the same millisecond are ordered
// by id.
constexpr const char* kSelectSql =
    "SELECT finished_at_ms, exercise, raga, speed, bpm, sa_hz, pitch_tolerance_cents,"
    " timing_tolerance_ms, score, median_abs_pitch_cents, median_abs_timing_ms, swaras, missed,"
    " held, worst FROM varisai_reports WHERE ?1 = '' OR exercise = ?1"
    " ORDER BY finished_at_ms, id";

void BindOptional(sqlite3_stmt* stmt, int column, const std::optional<double>& value) {
  if (value) {
    sqlite3_bind_double(stmt, column, *value);
  } else {
    sqlite3_bind_null(stmt, column);
  }
}

std::optional<double> OptionalColumn(sqlite3_stmt* stmt, int column) {
  // The type is checked first because sqlite3_column_double turns NULL into 0.0, which would pass
  // for a measured deviation of zero.
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_double(stmt, column);
}

std::string TextColumn(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  // A std::string must not be built from the null pointer SQLite gives for NULL.
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// Sorts its own copy, so the caller's order stays. For 1, 2, 4, 10 the middle pair is at indexes 1
// and 2, giving 3; three values give the one at index 1.
std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Without a connection only the result code can be put into words. With one, the text is that of
// its latest failed call, so build this before using or closing it further.
std::string Failure(const std::string& path, sqlite3* db, int code) {
  return "The varisai report could not be kept in the history " + path + ": " +
         (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + ".";
}

}  // namespace

const char* VarisaiReportsTableSql() {
  return "CREATE TABLE varisai_reports ("
         " id INTEGER PRIMARY KEY,"
         " finished_at_ms INTEGER NOT NULL,"
         " exercise TEXT NOT NULL,"
         " raga TEXT NOT NULL,"
         " speed INTEGER NOT NULL,"
         " bpm REAL NOT NULL,"
         " sa_hz REAL NOT NULL,"
         " pitch_tolerance_cents REAL NOT NULL,"
         " timing_tolerance_ms REAL NOT NULL,"
         " score REAL NOT NULL,"
         " median_abs_pitch_cents REAL,"
         " median_abs_timing_ms REAL,"
         " swaras INTEGER NOT NULL,"
         " missed INTEGER NOT NULL,"
         " held INTEGER NOT NULL,"
         " worst TEXT NOT NULL);";
}

music::Outcome<void> AppendVarisaiReport(const std::string& path,
                                         const VarisaiReportRecord& report) {
  using Result = music::Outcome<void>;
  {
    // The ear test's store makes the file, refuses one that is not ours and
    // brings the schema up to date.
    SqliteHistory store;
    if (!store.Open(path)) {
      const std::string message = store.TakeMessage();
      return Result::Refused(message.empty() ? "The history " + path + " cannot be written."
                                             : message);
    }
  }
  sqlite3* db = nullptr;
  int code = OpenHistoryConnection(path, HistoryAccess::kReadWrite, kHistoryBusyTimeoutMs, db);
  if (code != SQLITE_OK) return Result::Refused(Failure(path, nullptr, code));
  sqlite3_stmt* insert = nullptr;
  code = sqlite3_prepare_v2(db, kInsertSql, -1, &insert, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_bind_int64(insert, 1, report.finishedAtMs);
    sqlite3_bind_text(insert, 2, report.exercise.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, report.raga.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, report.speed);
    sqlite3_bind_double(insert, 5, report.bpm);
    sqlite3_bind_double(insert, 6, report.saHz);
    sqlite3_bind_double(insert, 7, report.pitchToleranceCents);
    sqlite3_bind_double(insert, 8, report.timingToleranceMs);
    sqlite3_bind_double(insert, 9, report.score);
    BindOptional(insert, 10, report.medianAbsPitchCents);
    BindOptional(insert, 11, report.medianAbsTimingMs);
    sqlite3_bind_int(insert, 12, report.swaras);
    sqlite3_bind_int(insert, 13, report.missed);
    sqlite3_bind_int(insert, 14, report.held);
    sqlite3_bind_text(insert, 15, report.worst.c_str(), -1, SQLITE_TRANSIENT);
    // An insert returns no rows, so success is SQLITE_DONE, not SQLITE_OK. If preparing failed,
    // this is skipped and code still holds that error.
    code = sqlite3_step(insert);
  }
  // Built before the statement and connection are released, because the message reads the
  // connection's error text. Finalizing the null statement of a failed prepare does nothing.
  Result kept = code == SQLITE_DONE ? Result::Done() : Result::Refused(Failure(path, db, code));
  sqlite3_finalize(insert);
  sqlite3_close_v2(db);
  return kept;
}

VarisaiReportsRead ReadVarisaiReports(const std::string& path, const std::string& exercise) {
  VarisaiReportsRead read;
  std::vector<VarisaiReportRecord>& reports = read.reports;
  struct stat st {};
  // Checked before opening, so a missing file gives an empty list without a message instead of an
  // open error.
  if (::stat(path.c_str(), &st) != 0) return read;
  sqlite3* db = nullptr;
  int code = OpenHistoryConnection(path, HistoryAccess::kReadOnly, kHistoryBusyTimeoutMs, db);
  if (code != SQLITE_OK) {
    read.message = "The history " + path + " could not be read: " + sqlite3_errstr(code) + ".";
    return read;
  }
  // A version 4 file has no reports table yet, so it returns empty here, before the select could
  // fail to prepare.
  if (UserVersion(db, code) < kVarisaiReportsVersion || code != SQLITE_OK) {
    sqlite3_close_v2(db);
    return read;
  }
  sqlite3_stmt* select = nullptr;
  code = sqlite3_prepare_v2(db, kSelectSql, -1, &select, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_bind_text(select, 1, exercise.c_str(), -1, SQLITE_TRANSIENT);
    // The loop leaves its last result in code: SQLITE_DONE after the final row, otherwise an
    // error. Columns count from 0, while bound parameters count from 1.
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
      VarisaiReportRecord r;
      r.finishedAtMs = sqlite3_column_int64(select, 0);
      r.exercise = TextColumn(select, 1);
      r.raga = TextColumn(select, 2);
      r.speed = sqlite3_column_int(select, 3);
      r.bpm = sqlite3_column_double(select, 4);
      r.saHz = sqlite3_column_double(select, 5);
      r.pitchToleranceCents = sqlite3_column_double(select, 6);
      r.timingToleranceMs = sqlite3_column_double(select, 7);
      r.score = sqlite3_column_double(select, 8);
      r.medianAbsPitchCents = OptionalColumn(select, 9);
      r.medianAbsTimingMs = OptionalColumn(select, 10);
      r.swaras = sqlite3_column_int(select, 11);
      r.missed = sqlite3_column_int(select, 12);
      r.held = sqlite3_column_int(select, 13);
      r.worst = TextColumn(select, 14);
      reports.push_back(std::move(r));
    }
  }
  // Covers a failed prepare as well as a failed step; rows read before the error stay in the
  // result.
  if (code != SQLITE_DONE) {
    read.message = "The history " + path + " could not be read: " + sqlite3_errmsg(db) + ".";
  }
  sqlite3_finalize(select);
  sqlite3_close_v2(db);
  return read;
}

// Reports without a median count as sessions but are left out of that median: pitch medians of 10,
// none and 20 give 3 sessions and a median of 15.
VarisaiProgress SummariseReports(const std::vector<VarisaiReportRecord>& reports) {
  VarisaiProgress p;
  p.sessions = static_cast<int>(reports.size());
  std::vector<double> scores;
  std::vector<double> pitch;
  std::vector<double> timing;
  for (const VarisaiReportRecord& r : reports) {
    scores.push_back(r.score);
    if (r.medianAbsPitchCents) pitch.push_back(*r.medianAbsPitchCents);
    if (r.medianAbsTimingMs) timing.push_back(*r.medianAbsTimingMs);
  }
  p.medianScore = Median(scores);
  p.medianAbsPitchCents = Median(pitch);
  p.medianAbsTimingMs = Median(timing);
  return p;
}

}  // namespace nadavex
