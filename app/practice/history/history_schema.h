#pragma once

#include <string>
#include <vector>

namespace nadavex {

// The history database's schema, one migration per version: migration i
// takes a database of version i (PRAGMA user_version; 0 is a new file) to
// version i + 1. Each runs in its own transaction with the version bump.
const std::vector<std::string>& HistoryMigrations();

// The version this program writes.
int HistorySchemaVersion();

}  // namespace nadavex
