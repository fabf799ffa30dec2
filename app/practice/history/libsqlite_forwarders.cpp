// The parts of SQLite the history calls, defined here so that the library
// is opened at the first ear-test round or History, not at every start.
#include <sqlite3.h>

#include <cstdarg>

#include "playback/dl/forward_to_library.h"

namespace {

// The text sqlite3_errmsg and sqlite3_errstr give when there is no library to ask. ReasonOf has no
// case for SQLITE_CANTOPEN, so its default branch puts this text in the brackets: "it cannot be
// opened (libsqlite3.so.0 could not be opened)".
constexpr const char* kNotOpened = "libsqlite3.so.0 could not be opened";

// The function-local static is constructed when the first forwarder asks for it, and C++ runs that
// construction once even if two threads arrive together. A namespace-scope object would be
// constructed at every start.
nadavex::SystemLibraryOnDemand& Libsqlite() {
  // One per process, as the library itself is.
  static nadavex::SystemLibraryOnDemand library("libsqlite3.so.0");
  return library;
}

}  // namespace

// The history sets only the on/off options, which take an int and an int*
// for the option's state afterwards.
extern "C" int sqlite3_db_config(sqlite3* db, int op, ...) {
  // The lookup runs on the first call and its result is kept, a null one included: after a
  // failure, later calls return SQLITE_CANTOPEN without looking again. The cast keeps the ellipsis
  // because a variadic function may take its arguments differently from a fixed one.
  static const auto real = reinterpret_cast<int (*)(sqlite3*, int, ...)>(
      Libsqlite().Function("sqlite3_db_config", reinterpret_cast<const void*>(&sqlite3_db_config)));
  // An ordinary SQLite error code, so that callers need no separate branch for a library that is
  // absent.
  if (real == nullptr) return SQLITE_CANTOPEN;
  va_list options;
  // C cannot hand an ellipsis on to another function, so both arguments are taken out by type, in
  // the order they were passed, and given again to the real function.
  va_start(options, op);
  // The analyser loses the va_start above in this variadic C function.
  const int value = va_arg(options, int);  // NOLINT(clang-analyzer-valist.Uninitialized)
  // An option with other arguments must not come through here: SQLITE_DBCONFIG_LOOKASIDE takes a
  // pointer and two ints, which would be read as the wrong types.
  int* state = va_arg(options, int*);
  va_end(options);
  return real(db, op, value, state);
}

// The last argument of each entry is the result when the library cannot be used. Calls that do
// work give SQLITE_CANTOPEN, so a caller stops at the first one it checks. Closing, finalizing and
// resetting give SQLITE_OK, since without the library there is nothing to release. Column reads
// give 0 or null, and sqlite3_value_free leaves the argument empty because it returns void. A
// newly used SQLite function needs an entry here with its exact signature and a fallback its
// callers can take.
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_bind_double, (sqlite3_stmt * a0, int a1, double a2),
                (a0, a1, a2), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_bind_int, (sqlite3_stmt * a0, int a1, int a2),
                (a0, a1, a2), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_bind_int64, (sqlite3_stmt * a0, int a1, sqlite3_int64 a2),
                (a0, a1, a2), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_bind_null, (sqlite3_stmt * a0, int a1), (a0, a1),
                SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_bind_text,
                (sqlite3_stmt * a0, int a1, const char* a2, int a3, void (*a4)(void*)),
                (a0, a1, a2, a3, a4), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_bind_value,
                (sqlite3_stmt * a0, int a1, const sqlite3_value* a2), (a0, a1, a2), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_busy_timeout, (sqlite3 * a0, int ms), (a0, ms),
                SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_close_v2, (sqlite3 * a0), (a0), SQLITE_OK)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_column_bytes, (sqlite3_stmt * a0, int iCol), (a0, iCol),
                0)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_column_count, (sqlite3_stmt * pStmt), (pStmt), 0)
NADAVEX_FORWARD(Libsqlite(), double, sqlite3_column_double, (sqlite3_stmt * a0, int iCol),
                (a0, iCol), 0)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_column_int, (sqlite3_stmt * a0, int iCol), (a0, iCol), 0)
NADAVEX_FORWARD(Libsqlite(), sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * a0, int iCol),
                (a0, iCol), 0)
NADAVEX_FORWARD(Libsqlite(), const unsigned char*, sqlite3_column_text,
                (sqlite3_stmt * a0, int iCol), (a0, iCol), nullptr)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_column_type, (sqlite3_stmt * a0, int iCol), (a0, iCol), 0)
NADAVEX_FORWARD(Libsqlite(), sqlite3_value*, sqlite3_column_value, (sqlite3_stmt * a0, int iCol),
                (a0, iCol), nullptr)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_db_readonly, (sqlite3 * db, const char* zDbName),
                (db, zDbName), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), const char*, sqlite3_errmsg, (sqlite3 * a0), (a0), kNotOpened)
NADAVEX_FORWARD(Libsqlite(), const char*, sqlite3_errstr, (int a0), (a0), kNotOpened)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_exec,
                (sqlite3 * a0, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* a3, char** errmsg),
                (a0, sql, callback, a3, errmsg), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_finalize, (sqlite3_stmt * pStmt), (pStmt), SQLITE_OK)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_open_v2,
                (const char* filename, sqlite3** ppDb, int flags, const char* zVfs),
                (filename, ppDb, flags, zVfs), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_prepare_v2,
                (sqlite3 * db, const char* zSql, int nByte, sqlite3_stmt** ppStmt,
                 const char** pzTail),
                (db, zSql, nByte, ppStmt, pzTail), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_prepare_v3,
                (sqlite3 * db, const char* zSql, int nByte, unsigned int prepFlags,
                 sqlite3_stmt** ppStmt, const char** pzTail),
                (db, zSql, nByte, prepFlags, ppStmt, pzTail), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_reset, (sqlite3_stmt * pStmt), (pStmt), SQLITE_OK)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_step, (sqlite3_stmt * a0), (a0), SQLITE_CANTOPEN)
NADAVEX_FORWARD(Libsqlite(), sqlite3_value*, sqlite3_value_dup, (const sqlite3_value* a0), (a0),
                nullptr)
NADAVEX_FORWARD(Libsqlite(), void, sqlite3_value_free, (sqlite3_value * a0), (a0), )
NADAVEX_FORWARD(Libsqlite(), sqlite3_vfs*, sqlite3_vfs_find, (const char* zVfsName), (zVfsName),
                nullptr)
NADAVEX_FORWARD(Libsqlite(), int, sqlite3_wal_checkpoint_v2,
                (sqlite3 * db, const char* zDb, int eMode, int* pnLog, int* pnCkpt),
                (db, zDb, eMode, pnLog, pnCkpt), SQLITE_CANTOPEN)
