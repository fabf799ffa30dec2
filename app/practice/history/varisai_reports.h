// The varisai reports in the history file, beside the ear test's rounds:
// one row a sung take, read back per exercise for its History page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "music/outcome.h"

namespace nadavex {

// The schema step that adds the reports' table.
inline constexpr int kVarisaiReportsVersion = 5;
const char* VarisaiReportsTableSql();

struct VarisaiReportRecord {
  std::int64_t finishedAtMs = 0;
  std::string exercise;  // its id: "sarali-1"
  std::string raga;
  int speed = 1;
  double bpm = 60.0;
  double saHz = 0.0;
  double pitchToleranceCents = 15.0;
  double timingToleranceMs = 60.0;
  double score = 0.0;  // share of right swaras, 0 to 1
  std::optional<double> medianAbsPitchCents;
  std::optional<double> medianAbsTimingMs;
  int swaras = 0;
  int missed = 0;
  int held = 0;
  std::string worst;  // the worst mistakes in words, one a line

  bool operator==(const VarisaiReportRecord&) const = default;
};

// Appends the report to the history at `path`, creating the file or
// bringing its schema up to date as the ear test's store does; refused, with
// the message to show, when it cannot be kept.
music::Outcome<void> AppendVarisaiReport(const std::string& path,
                                         const VarisaiReportRecord& report);

// The reports of `exercise` (every exercise when empty), oldest first, read
// without changing the file, as the ear test's rounds are read. A missing
// file, or one from before the reports, has none.
struct VarisaiReportsRead {
  std::vector<VarisaiReportRecord> reports;  // those read before any problem
  std::string message;                       // why the file could not be read (all), or ""
};
VarisaiReportsRead ReadVarisaiReports(const std::string& path, const std::string& exercise);

// An exercise's sessions summed up for its History page.
struct VarisaiProgress {
  int sessions = 0;
  std::optional<double> medianScore;
  std::optional<double> medianAbsPitchCents;  // the median of the sessions' medians
  std::optional<double> medianAbsTimingMs;
};
VarisaiProgress SummariseReports(const std::vector<VarisaiReportRecord>& reports);

}  // namespace nadavex
