#pragma once

#include <string>

struct sqlite3;

namespace nadavex {

// How a history file is opened. Immutable reads the file alone, without
// locks or the WAL's shared memory: for a file whose WAL cannot be shared
// (another user's file, a read-only folder).
enum class HistoryAccess { kReadWrite, kReadOnly, kImmutable };

// Opens a connection hardened against crafted files: the schema cannot run
// functions with side effects (trusted_schema off) nor write to the schema
// or the file's structure directly (defensive), and errors are extended
// codes. Never creates the file. Returns an SQLite code; on failure `db`
// is closed and null.
int OpenHistoryConnection(const std::string& path, HistoryAccess access, int busyTimeoutMs,
                          sqlite3*& db);

int Exec(sqlite3* db, const char* sql);
// Runs a statement that returns one text or number row; code in `code`.
std::string QueryText(sqlite3* db, const char* sql, int& code);
// PRAGMA user_version; code in `code`.
int UserVersion(sqlite3* db, int& code);

// A page that is not what it should be, or a file that is no database.
bool IsDamage(int code);

enum class SchemaFit { kEmpty, kOurs, kNotOurs };
// Whether the file's schema is the history's at `version`: a real table
// (not a view nor a virtual table) named rounds with exactly the id and the round columns of that
// version and their types, and nothing that runs on a read or a write (no view or trigger). Empty:
// a version 0 file with nothing in it yet.
SchemaFit CheckSchema(sqlite3* db, int version, int& code);

}  // namespace nadavex
