#pragma once

#include <string>

#include "practice/ear_test/round_record.h"

struct sqlite3_stmt;

namespace nadavex {

// The round record as rows of the rounds table, column for column as the
// round columns list them.

// INSERT of one round, its values bound by BindRound.
std::string InsertRoundSql();
void BindRound(sqlite3_stmt* insert, const RoundRecord& round);

// SELECT of the rounds whose id is ?1 or above, in the order of their ids;
// the last column of each row is the id.
std::string SelectRoundsFromSql();
RoundRecord RoundOfRow(sqlite3_stmt* select);
int RoundIdColumn();

}  // namespace nadavex
