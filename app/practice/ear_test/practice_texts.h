#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/ear_test/round_record.h"
#include "practice/ear_test/session_summary.h"

namespace nadavex {

// The ear test's texts for its panel and history window.

std::string RoundText(int round, int of);         // "Round 3 of 10"
std::string DurationText(std::int64_t ms);        // "0:42", "12:05", "1:02:03"
std::string SignedCentsText(double cents);        // "+13.9 cents", "-0.4 cents", "0.0 cents"
std::string ScoreText(const RoundRecord& round);  // how the round ended
std::string SummaryText(const SessionSummary& summary);

// Every round as comma-separated values with a header line, times in UTC
// (ISO 8601), numbers with "." whatever the locale, lines ended by CR LF.
std::string HistoryCsv(const std::vector<RoundRecord>& rounds);
// The shortest text that reads back as the same value, "." as the point
// whatever the locale.
std::string ExactNumberText(double value);
std::string ExactNumberText(float value);
// "2025-10-09 08:53" in UTC: when a session began, in the export.
std::string UtcMinuteText(std::int64_t wallMs);

}  // namespace nadavex
