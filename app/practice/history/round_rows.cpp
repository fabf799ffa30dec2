/*
 * Builds the SQL for the rounds table and moves values between a RoundRecord and a statement, both
 * driven by RoundColumns(). Each entry pairs a column name with a pointer to a record member, and
 * std::visit picks the SQLite call from that member's type. The INSERT, the SELECT, BindRound and
 * RoundOfRow walk the same list in the same order, which is what keeps each value with its column.
 */
#include "practice/history/round_rows.h"

#include <sqlite3.h>

#include <type_traits>
#include <variant>

#include "practice/ear_test/round_columns.h"

namespace nadavex {

namespace {

std::string ColumnNames() {
  std::string names;
  for (const RoundColumn& column : RoundColumns()) {
    if (!names.empty()) names += ", ";
    names += column.name;
  }
  return names;
}

}  // namespace

std::string InsertRoundSql() {
  std::string values;
  for (std::size_t i = 1; i <= RoundColumns().size(); ++i) {
    if (i > 1) values += ", ";
    values += "?" + std::to_string(i);
  }
  return "INSERT INTO rounds (" + ColumnNames() + ") VALUES (" + values + ")";
}

void BindRound(sqlite3_stmt* insert, const RoundRecord& round) {
  // SQLite numbers parameters from 1 but result columns from 0, so RoundOfRow starts its own
  // counter at 0.
  int at = 1;
  for (const RoundColumn& column : RoundColumns()) {
    std::visit(
        [&](auto member) {
          const auto& value = round.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) {
            sqlite3_bind_text(insert, at, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
          } else if constexpr (std::is_floating_point_v<T>) {
            sqlite3_bind_double(insert, at, static_cast<double>(value));
          } else {
            // Integers and bools both come here; a bool is stored as 0 or 1.
            sqlite3_bind_int64(insert, at, static_cast<sqlite3_int64>(value));
          }
        },
        column.member);
    ++at;
  }
}

std::string SelectRoundsFromSql() {
  return "SELECT " + ColumnNames() + ", id FROM rounds WHERE id >= ?1 ORDER BY id";
}

int RoundIdColumn() {
  // The id follows the listed columns, so their count is its zero-based index: after three columns
  // at 0, 1 and 2 it would be 3.
  return static_cast<int>(RoundColumns().size());
}

RoundRecord RoundOfRow(sqlite3_stmt* select) {
  RoundRecord round;
  int at = 0;
  for (const RoundColumn& column : RoundColumns()) {
    std::visit(
        [&](auto member) {
          auto& value = round.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) {
            const unsigned char* text = sqlite3_column_text(select, at);
            // A NULL leaves the member as RoundRecord initialised it. The text is fetched before
            // its byte count, so the count is that of the UTF-8 form just returned.
            if (text != nullptr) {
              value.assign(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(select, at)));
            }
          } else if constexpr (std::is_same_v<T, bool>) {
            value = sqlite3_column_int64(select, at) != 0;
          } else if constexpr (std::is_floating_point_v<T>) {
            value = static_cast<T>(sqlite3_column_double(select, at));
          } else {
            value = static_cast<T>(sqlite3_column_int64(select, at));
          }
        },
        column.member);
    ++at;
  }
  return round;
}

}  // namespace nadavex
