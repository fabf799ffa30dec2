#pragma once

#include <string>
#include <utility>
#include <vector>

#include "practice/name_swaras/naming_round_record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nadavex {

// The answered rounds of Name the swaras as rows of the naming_rounds table.

// The table's columns besides the id, with their types, in order.
const std::vector<std::pair<const char*, const char*>>& NamingRoundColumns();

// A list of swaras as one text: "name:position:octave:num/den", separated by
// spaces (no swara's name holds a space or a colon), and back. A text that is
// not such a list gives the swaras read before the fault.
std::string SwarasText(const std::vector<naming::AnswerSwara>& swaras);
std::vector<naming::AnswerSwara> SwarasOfText(const std::string& text);

// INSERT of one round, its values bound by BindNamingRound.
const char* InsertNamingRoundSql();
void BindNamingRound(sqlite3_stmt* insert, const naming::NamingRoundRecord& round);

// Every round of the table that can be read, in the order they were kept;
// a damaged page ends the read with the rounds before it.
struct NamingRoundsRead {
  std::vector<naming::NamingRoundRecord> rounds;
  bool damaged = false;
  int code = 0;  // an SQLite error other than damage, else SQLITE_OK
};
NamingRoundsRead ReadEveryNamingRound(sqlite3* db);

}  // namespace nadavex
