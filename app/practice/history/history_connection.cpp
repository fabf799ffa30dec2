/*
 * Opens SQLite connections to a history file and judges whether its contents have the expected
 * shape. OpenHistoryConnection turns the path into a URI whose parameters fix the access mode,
 * then applies the protective settings before handing the connection over. CheckSchema takes the
 * version, which UserVersion can supply, first scans the list of schema objects and then compares
 * columns table by table. Results travel as SQLite codes beside the return value, so a caller must
 * look at the code before relying on the value.
 */
#include "practice/history/history_connection.h"

#include <sqlite3.h>
#include <strings.h>

#include <map>

#include "practice/ear_test/round_columns.h"
#include "practice/history/history_schema.h"
#include "practice/history/naming_rows.h"
#include "practice/history/varisai_reports.h"

namespace nadavex {

namespace {

// file: URI for a path, every byte but the unreserved ones and '/'
// percent-encoded, so that no character of the path reads as a parameter.
std::string UriOf(const std::string& path, const char* parameters) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    // Where char is signed, a byte above 127 would be negative and the shift below would give a
    // negative index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                       byte == '~' || byte == '/';
    if (plain) {
      uri += c;
    } else {
      uri += '%';
      // The high half of the byte comes first: '?' is 0x3F and becomes %3F, so it cannot start the
      // parameter part early.
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  return uri + "?" + parameters;
}

// Whether `table` has exactly the columns of `expected` (name to type), the
// hidden and generated ones counted too, with id the only primary key.
bool ColumnsFit(sqlite3* db, const char* table, const std::map<std::string, std::string>& expected,
                int& code) {
  sqlite3_stmt* stmt = nullptr;
  code = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_xinfo(?1)", -1, &stmt,
                            nullptr);
  if (code == SQLITE_OK) code = sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
  std::size_t found = 0;
  bool fits = true;
  while (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
    // Back to SQLITE_OK, or the loop condition would stop after the first row.
    code = SQLITE_OK;
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    const unsigned char* type = sqlite3_column_text(stmt, 1);
    const auto wanted =
        expected.find(name == nullptr ? std::string() : reinterpret_cast<const char*>(name));
    const bool primaryKey = sqlite3_column_int(stmt, 2) != 0;
    // Type names compare without regard to case. The test for an unknown column comes first,
    // because wanted may not be dereferenced when it is end().
    if (wanted == expected.end() || type == nullptr ||
        strcasecmp(reinterpret_cast<const char*>(type), wanted->second.c_str()) != 0 ||
        primaryKey != (wanted->first == "id")) {
      fits = false;
    } else {
      ++found;
    }
  }
  sqlite3_finalize(stmt);
  if (code == SQLITE_DONE) code = SQLITE_OK;
  // An unexpected column clears fits, but a missing one shows only in the count: two matches
  // against three expected columns fail here.
  return code == SQLITE_OK && fits && found == expected.size();
}

}  // namespace

int OpenHistoryConnection(const std::string& path, HistoryAccess access, int busyTimeoutMs,
                          sqlite3*& db) {
  db = nullptr;
  std::string uri;
  // Without SQLITE_OPEN_URI the "file:" text could be taken as part of a plain file name and the
  // parameters would have no effect.
  int flags = SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
  switch (access) {
    case HistoryAccess::kReadWrite:
      // mode=rw opens for writing but, unlike mode=rwc, does not create a missing file.
      uri = UriOf(path, "mode=rw");
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case HistoryAccess::kReadOnly:
      // NOMUTEX: this connection never leaves the thread that reads, so the
      // per-column locking of the serialized mode is pure cost.
      uri = UriOf(path, "mode=ro");
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
      break;
    case HistoryAccess::kImmutable:
      uri = UriOf(path, "mode=ro&immutable=1");
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
      break;
  }
  int code = sqlite3_open_v2(uri.c_str(), &db, flags, nullptr);
  if (code == SQLITE_OK) code = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (code == SQLITE_OK) code = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if (code == SQLITE_OK) code = Exec(db, "PRAGMA trusted_schema=OFF");
  // sqlite3_open_v2 can hand back a connection even when it fails, so it has to be closed here.
  // Closing a null one does nothing.
  if (code != SQLITE_OK) {
    sqlite3_close_v2(db);
    db = nullptr;
    return code;
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  return SQLITE_OK;
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// No row and a NULL value both give empty text with SQLITE_OK; only a real error shows in code.
std::string QueryText(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(stmt, 0);
      // The text belongs to the statement and is gone after sqlite3_finalize, hence the copy.
      if (value != nullptr) text = reinterpret_cast<const char*>(value);
      code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return text;
}

// Returns 0 on failure too, which is also the version of a new file, so code has to be checked
// first.
int UserVersion(sqlite3* db, int& code) {
  sqlite3_stmt* stmt = nullptr;
  int version = 0;
  code = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
      version = sqlite3_column_int(stmt, 0);
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return version;
}

bool IsDamage(int code) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// An SQLite error also returns kNotOurs, so code must be read to tell an unreadable schema from a
// foreign one.
SchemaFit CheckSchema(sqlite3* db, int version, int& code) {
  // Everything the schema holds: the rounds table must be a table, and
  // nothing may run code on a read or a write.
  sqlite3_stmt* stmt = nullptr;
  code = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage FROM sqlite_schema", -1,
                            &stmt, nullptr);
  bool anything = false;
  bool table = false;
  bool namingTable = false;
  bool foreign = false;
  bool reports = false;
  while (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
    code = SQLITE_OK;
    anything = true;
    const auto text = [&](int column) {
      const unsigned char* value = sqlite3_column_text(stmt, column);
      return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
    };
    const std::string type = text(0);
    const std::string name = text(1);
    // A virtual table has no pages of its own: its module would answer.
    const bool realTable = type == "table" && sqlite3_column_int64(stmt, 3) > 0;
    if (realTable && name == "rounds") {
      table = true;
    } else if (realTable && name == "naming_rounds") {
      namingTable = true;
    } else if (realTable && name == "varisai_reports") {
      reports = true;
    } else if (type == "view" || type == "trigger" || name == "rounds" || name == "naming_rounds" ||
               name == "varisai_reports" || (type == "index" && text(2) != "rounds")) {
      foreign = true;
    }
  }
  sqlite3_finalize(stmt);
  if (code == SQLITE_DONE) code = SQLITE_OK;
  if (code != SQLITE_OK) return SchemaFit::kNotOurs;
  if (version == 0 && !anything) return SchemaFit::kEmpty;
  // A version 0 file that already holds something is refused here, whatever its tables are called.
  if (version == 0 || !table || foreign) return SchemaFit::kNotOurs;
  // Name the swaras' table exists from its version on, and only then.
  if (namingTable != (version >= kNamingRoundsVersion)) return SchemaFit::kNotOurs;
  // The varisai reports' table comes with its own step.
  if (reports != (version >= kVarisaiReportsVersion)) return SchemaFit::kNotOurs;

  std::map<std::string, std::string> expected = {{"id", "INTEGER"}};
  for (const RoundColumn& column : RoundColumns()) {
    // Columns added after this version are left out, because ColumnsFit demands an exact match and
    // would reject an older file for lacking them.
    if (column.sinceVersion <= version) expected[column.name] = column.sqlType;
  }
  if (!ColumnsFit(db, "rounds", expected, code)) return SchemaFit::kNotOurs;
  if (namingTable) {
    std::map<std::string, std::string> naming = {{"id", "INTEGER"}};
    for (const auto& [name, type] : NamingRoundColumns()) naming[name] = type;
    if (!ColumnsFit(db, "naming_rounds", naming, code)) return SchemaFit::kNotOurs;
  }
  return SchemaFit::kOurs;
}

}  // namespace nadavex
