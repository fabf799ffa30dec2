#include "history_schema.h"

#include "varisai_reports.h"

namespace nadavex {

const std::vector<HistoryMigration>& HistoryMigrations() {
  static const std::vector<HistoryMigration> migrations = {
      // The rounds with their notes, error and time.
      {1,
       "CREATE TABLE rounds ("
       " id INTEGER PRIMARY KEY,"
       " finished_at_ms INTEGER NOT NULL,"
       " target TEXT NOT NULL,"
       " sa_hz REAL NOT NULL,"
       " target_hz REAL NOT NULL,"
       " start_hz REAL NOT NULL,"
       " tuned_hz REAL NOT NULL,"
       " cents REAL NOT NULL,"
       " hit INTEGER NOT NULL,"
       " gave_up INTEGER NOT NULL,"
       " steps INTEGER NOT NULL,"
       " duration_ms INTEGER NOT NULL);"},
      // Sessions, the instrument and peeks at the correct note; rounds kept
      // before count as veena rounds without peeks, each its own session.
      {2,
       "ALTER TABLE rounds ADD COLUMN session_id INTEGER NOT NULL DEFAULT 0;"
       "ALTER TABLE rounds ADD COLUMN round_in_session INTEGER NOT NULL DEFAULT 1;"
       "ALTER TABLE rounds ADD COLUMN instrument INTEGER NOT NULL DEFAULT 1;"
       "ALTER TABLE rounds ADD COLUMN peeks INTEGER NOT NULL DEFAULT 0;"
       "UPDATE rounds SET session_id = finished_at_ms;"
       "CREATE INDEX rounds_by_time ON rounds (finished_at_ms, id);"},
      // The varisai practice's reports, a table of their own.
      {kVarisaiReportsVersion, VarisaiReportsTableSql()},
  };
  return migrations;
}

int HistorySchemaVersion() {
  return HistoryMigrations().back().toVersion;
}

}  // namespace nadavex
