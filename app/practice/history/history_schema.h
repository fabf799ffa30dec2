#pragma once

#include <vector>

namespace nadavex {

// One step of the history file's schema: it takes a file of version
// `toVersion` - 1 (PRAGMA user_version; 0 is a new file) to `toVersion`.
// A step never changes once a program has written files with it: a new
// field of the round record is a new step at the end of the list.
struct HistoryMigration {
  int toVersion;
  const char* sql;
};

// The version that adds the table of Name the swaras' rounds.
inline constexpr int kNamingRoundsVersion = 4;

// Every step in order, the first making a new file; each runs in its own
// transaction with the version bump.
const std::vector<HistoryMigration>& HistoryMigrations();

// The version this program writes: the last step's.
int HistorySchemaVersion();

}  // namespace nadavex
