#include "practice/history/history_salvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "practice/history/history_connection.h"
#include "practice/history/round_rows.h"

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

// Steps `select`, which starts at the id bound to ?1, over every row it can
// read, handing each to `take`; after damage it goes on from the first id a
// `seek` gets to past the damaged range, up to `highest` (asked once, at the
// first damage). SQLITE_OK, or an error other than damage; `damaged` says
// whether any was met.
int StepPastDamage(sqlite3_stmt* select, sqlite3_stmt* seek, int idColumn,
                   const std::function<Id()>& highest,
                   const std::function<void(sqlite3_stmt*)>& take, bool& damaged) {
  // The next id to read from. A seek lands on the page that would hold
  // it, so after damage it starts past the damaged page, never on its last id.
  Id from = std::numeric_limits<Id>::min();
  Id last = 0;
  Id top = 0;
  for (;;) {
    sqlite3_reset(select);
    sqlite3_bind_int64(select, 1, from);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
      take(select);
      last = sqlite3_column_int64(select, idColumn);
    }
    if (code == SQLITE_DONE) return SQLITE_OK;
    if (!IsDamage(code)) return code;
    if (!damaged) top = highest();
    damaged = true;
    const Id next = NextReadableStart(seek, last, std::max(top, last + 1));
    if (next == 0) return SQLITE_OK;
    from = next;
  }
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
  Id highest = 0;
  Id indexed = 0;
  if (read.code == SQLITE_OK) {
    read.code = StepPastDamage(
        select, seek, RoundIdColumn(),
        [&] {
          CountIndexed(db, highest, indexed);
          return highest;
        },
        [&read](sqlite3_stmt* row) { read.rounds.push_back(RoundOfRow(row)); }, read.damaged);
  }
  sqlite3_finalize(select);
  sqlite3_finalize(seek);
  if (read.damaged) {
    const Id kept = static_cast<Id>(read.rounds.size());
    read.lost = std::max<Id>(0, std::max(highest, indexed) - kept);
  }
  return read;
}

void ValueFree::operator()(sqlite3_value* value) const {
  sqlite3_value_free(value);
}

RowsRead ReadEveryRow(sqlite3* db, const std::string& table) {
  RowsRead read;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* seek = nullptr;
  // The row id first, then the columns as the table declares them.
  read.code = sqlite3_prepare_v2(
      db, ("SELECT rowid, * FROM " + table + " WHERE rowid >= ?1 ORDER BY rowid").c_str(), -1,
      &select, nullptr);
  if (read.code == SQLITE_OK) {
    read.code = sqlite3_prepare_v2(
        db, ("SELECT rowid FROM " + table + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1").c_str(),
        -1, &seek, nullptr);
  }
  if (read.code == SQLITE_OK) {
    const auto highest = [db, &table] {
      Id top = 0;
      sqlite3_stmt* max = nullptr;
      if (sqlite3_prepare_v2(db, ("SELECT max(rowid) FROM " + table).c_str(), -1, &max, nullptr) ==
              SQLITE_OK &&
          sqlite3_step(max) == SQLITE_ROW) {
        top = sqlite3_column_int64(max, 0);
      }
      sqlite3_finalize(max);
      return top;
    };
    const auto take = [&read](sqlite3_stmt* row) {
      SalvagedRow values;
      for (int i = 1; i < sqlite3_column_count(row); ++i) {
        values.emplace_back(sqlite3_value_dup(sqlite3_column_value(row, i)));
      }
      read.rows.push_back(std::move(values));
    };
    read.code = StepPastDamage(select, seek, 0, highest, take, read.damaged);
  }
  sqlite3_finalize(select);
  sqlite3_finalize(seek);
  return read;
}

int InsertRows(sqlite3* db, const std::string& table, const RowsRead& read) {
  if (read.rows.empty()) return SQLITE_OK;
  std::string places;
  for (std::size_t i = 0; i < read.rows.front().size(); ++i) places += i == 0 ? "?" : ",?";
  sqlite3_stmt* insert = nullptr;
  int code = sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES (" + places + ")").c_str(),
                                -1, &insert, nullptr);
  for (std::size_t r = 0; code == SQLITE_OK && r < read.rows.size(); ++r) {
    const SalvagedRow& row = read.rows[r];
    for (std::size_t i = 0; code == SQLITE_OK && i < row.size(); ++i) {
      code = sqlite3_bind_value(insert, static_cast<int>(i + 1), row[i].get());
    }
    if (code == SQLITE_OK) code = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (code == SQLITE_DONE) code = SQLITE_OK;
  }
  sqlite3_finalize(insert);
  return code;
}

}  // namespace nadavex
