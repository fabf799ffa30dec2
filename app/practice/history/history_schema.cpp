#include "practice/history/history_schema.h"

#include <string>

#include "practice/ear_test/round_target.h"
#include "practice/history/varisai_reports.h"

namespace nadavex {

namespace {

// A text as an SQL string literal: quoted, each quote doubled (S' is 'S''').
std::string SqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

// The target's swara and ratio, and the raga it came from. Rounds kept
// before had one of the main window's notes, named as its label names it:
// each gets that note's swara and ratio and no raga. The names and ratios
// come from the musical facts, which never change, so the step is the same
// text in every run.
const std::string& TargetSwaraAndRatioSql() {
  static const std::string sql = [] {
    std::string text =
        "ALTER TABLE rounds ADD COLUMN target_swara TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE rounds ADD COLUMN target_num INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE rounds ADD COLUMN target_den INTEGER NOT NULL DEFAULT 1;"
        "ALTER TABLE rounds ADD COLUMN raga TEXT NOT NULL DEFAULT '';";
    // One pass over the rounds: a CASE per column.
    std::string swara = "CASE target";
    std::string num = "CASE target";
    std::string den = "CASE target";
    for (TargetNoteOption option : {TargetNoteOption::kGa, TargetNoteOption::kMa,
                                    TargetNoteOption::kPa, TargetNoteOption::kUpperSa}) {
      const RoundTarget target = MainWindowTarget(option);
      const std::string when = " WHEN " + SqlText(target.name) + " THEN ";
      swara += when + SqlText(target.swara);
      num += when + std::to_string(target.num);
      den += when + std::to_string(target.den);
    }
    text += "UPDATE rounds SET target_swara = " + swara + " ELSE '' END, target_num = " + num +
            " ELSE 0 END, target_den = " + den + " ELSE 1 END;";
    return text;
  }();
  return sql;
}

}  // namespace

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
      {3, TargetSwaraAndRatioSql().c_str()},
      // The answered rounds of Name the swaras, in a table of their own: the
      // swaras as "name:position:octave:num/den" separated by spaces.
      {kNamingRoundsVersion,
       "CREATE TABLE naming_rounds ("
       " id INTEGER PRIMARY KEY,"
       " answered_at_ms INTEGER NOT NULL,"
       " raga TEXT NOT NULL,"
       " played TEXT NOT NULL,"
       " answered TEXT NOT NULL,"
       " answer_ms INTEGER NOT NULL,"
       " replays INTEGER NOT NULL);"},
      // The varisai practice's reports, a table of their own.
      {kVarisaiReportsVersion, VarisaiReportsTableSql()},
  };
  return migrations;
}

int HistorySchemaVersion() {
  return HistoryMigrations().back().toVersion;
}

}  // namespace nadavex
