#pragma once

#include <cstdint>
#include <vector>

#include "round_record.h"

struct sqlite3;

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

}  // namespace nadavex
