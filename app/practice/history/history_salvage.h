#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "practice/ear_test/round_record.h"

struct sqlite3;
struct sqlite3_value;

namespace nadavex {

// Every round of the rounds table that can still be read, in the order of
// their ids. A damaged page loses the rounds on it, not the rest: the read
// goes on after the damaged range of ids.
struct RoundsRead {
  std::vector<RoundRecord> rounds;
  bool damaged = false;
  std::int64_t lost = 0;  // rounds the file held that could not be read
  int code = 0;           // an SQLite error other than damage, else SQLITE_OK
};
RoundsRead ReadEveryRound(sqlite3* db);

// Every row of a table that can still be read, each column's value as the
// file held it, in the order of their ids; damage loses the rows on the
// damaged page, as ReadEveryRound does.
struct ValueFree {
  void operator()(sqlite3_value* value) const;
};
using SalvagedRow = std::vector<std::unique_ptr<sqlite3_value, ValueFree>>;
struct RowsRead {
  std::vector<SalvagedRow> rows;
  bool damaged = false;
  int code = 0;  // an SQLite error other than damage, else SQLITE_OK
};
RowsRead ReadEveryRow(sqlite3* db, const std::string& table);
// Inserts the rows into the table of the same name, ids and all: SQLITE_OK
// or the error that stopped it.
int InsertRows(sqlite3* db, const std::string& table, const RowsRead& read);

}  // namespace nadavex
