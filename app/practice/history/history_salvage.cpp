#include "history_salvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "history_connection.h"
#include "round_rows.h"

namespace nadavex {

namespace {

using Id = sqlite3_int64;

// Whether a seek to the first id at or above `start` gets past the damage:
// the seek walks the table's tree to the page that would hold `start`.
bool SeekWorks(sqlite3_stmt* seek, Id start) {
  sqlite3_reset(seek);
  sqlite3_bind_int64(seek, 1, start);
  const int code = sqlite3_step(seek);
  sqlite3_reset(seek);
  return code == SQLITE_ROW || code == SQLITE_DONE;
}

// The smallest start above `failed` (whose seek fails) at which a seek
// works, up to `highest`; 0 when none does.
Id NextReadableStart(sqlite3_stmt* seek, Id failed, Id highest) {
  Id step = 1;
  Id works = 0;
  Id lo = failed;
  while (failed + step <= highest) {
    if (SeekWorks(seek, failed + step)) {
      works = failed + step;
      break;
    }
    lo = failed + step;
    step = step > std::numeric_limits<Id>::max() / 4 ? highest - failed : step * 2;
  }
  if (works == 0) {
    if (highest <= lo || !SeekWorks(seek, highest)) return 0;
    works = highest;
  }
  while (works - lo > 1) {
    const Id middle = lo + (works - lo) / 2;
    (SeekWorks(seek, middle) ? works : lo) = middle;
  }
  return works;
}

// The highest id the file is known to have held and how many rounds the
// time index lists: the index is a tree of its own, often whole when a page
// of the table is not.
void CountIndexed(sqlite3* db, Id& highest, Id& indexed) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT max(id) FROM rounds", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    highest = std::max(highest, sqlite3_column_int64(stmt, 0));
  }
  sqlite3_finalize(stmt);
  stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id FROM rounds INDEXED BY rounds_by_time", -1, &stmt,
                         nullptr) == SQLITE_OK) {
    Id count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++count;
      highest = std::max(highest, sqlite3_column_int64(stmt, 0));
    }
    indexed = count;
  }
  sqlite3_finalize(stmt);
}

}  // namespace

RoundsRead ReadEveryRound(sqlite3* db) {
  RoundsRead read;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* seek = nullptr;
  read.code = sqlite3_prepare_v2(db, SelectRoundsFromSql().c_str(), -1, &select, nullptr);
  if (read.code == SQLITE_OK) {
    read.code = sqlite3_prepare_v2(db, "SELECT id FROM rounds WHERE id >= ?1 ORDER BY id LIMIT 1",
                                   -1, &seek, nullptr);
  }
  // The next id to read from. A seek lands on the page that would hold
  // it, so after damage it starts past the damaged page, never on its last id.
  Id from = std::numeric_limits<Id>::min();
  Id last = 0;
  Id highest = 0;
  Id indexed = 0;
  while (read.code == SQLITE_OK) {
    sqlite3_reset(select);
    sqlite3_bind_int64(select, 1, from);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
      read.rounds.push_back(RoundOfRow(select));
      last = sqlite3_column_int64(select, RoundIdColumn());
    }
    if (code == SQLITE_DONE) break;
    if (!IsDamage(code)) {
      read.code = code;
      break;
    }
    if (!read.damaged) CountIndexed(db, highest, indexed);
    read.damaged = true;
    const Id next = NextReadableStart(seek, last, std::max(highest, last + 1));
    if (next == 0) break;
    from = next;
  }
  sqlite3_finalize(select);
  sqlite3_finalize(seek);
  if (read.damaged) {
    const Id kept = static_cast<Id>(read.rounds.size());
    read.lost = std::max<Id>(0, std::max(highest, indexed) - kept);
  }
  return read;
}

}  // namespace nadavex
