#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "practice/ear_test/round_record.h"

namespace nadavex {

// The member of RoundRecord that a column holds.
using RoundMember =
    std::variant<std::int64_t RoundRecord::*, int RoundRecord::*, float RoundRecord::*,
                 double RoundRecord::*, bool RoundRecord::*, std::string RoundRecord::*>;

enum class ColumnAlign { kLeft, kRight };

// One field of the round record, everywhere it appears: the history file's
// column, the export's CSV field and the History window's table column.
struct RoundColumn {
  const char* name;     // the column in the history file's rounds table
  const char* sqlType;  // its declared type there: INTEGER, REAL or TEXT
  int sinceVersion;     // the schema version whose migration added it
  RoundMember member;
  const char* csvHeader;
  std::string (*csvText)(const RoundRecord&);
  const char* tableHeader;  // nullptr: the History table does not show it
  std::string (*tableText)(const RoundRecord&);
  ColumnAlign tableAlign;
};

// The round record's columns in the order of the export and the table.
// A new field of RoundRecord is one more entry here and one migration that
// adds its column to the file.
const std::vector<RoundColumn>& RoundColumns();

// The columns the History table shows, in order.
std::vector<const RoundColumn*> TableColumns();

}  // namespace nadavex
