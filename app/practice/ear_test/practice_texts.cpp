/*
 * Formats rounds, durations, errors and summaries as text for display, and builds the CSV export.
 * Cents pass through one rounding helper, so they share their decimal and their treatment of zero.
 * The export takes its header and its values from the column table in round_columns, whose own
 * functions call back into the exact-number, duration and cents formatters here.
 */
#include "practice/ear_test/practice_texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "practice/ear_test/round_columns.h"

namespace nadavex {

namespace {

// One decimal, "." as the point whatever the locale, no "-0.0".
std::string OneDecimal(double value) {
  double rounded = std::round(value * 10.0) / 10.0;
  // Negative zero equals 0, so this assignment drops its sign: -0.04 rounds to -0.0 and prints as
  // "0.0".
  if (rounded == 0) rounded = 0;
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles each inner quote:
// a"b becomes "a""b".
std::string CsvField(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::tm UtcOf(std::int64_t wallMs) {
  const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return utc;
}

}  // namespace

std::string ExactNumberText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}
// Needs its own overload: widened to double, 0.1f would print as 0.10000000149011612 instead of
// 0.1.
std::string ExactNumberText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string RoundText(int round, int of) {
  return "Round " + std::to_string(round) + " of " + std::to_string(of);
}

std::string DurationText(std::int64_t ms) {
  // Negative durations show as 0:00, and part seconds are dropped: 3,723,999 ms is 3723 s, shown
  // as 1:02:03.
  const std::int64_t seconds = ms < 0 ? 0 : ms / 1000;
  const std::int64_t h = seconds / 3600;
  const std::int64_t m = seconds / 60 % 60;
  const std::int64_t s = seconds % 60;
  char text[48];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(h),
                  static_cast<long long>(m), static_cast<long long>(s));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(m),
                  static_cast<long long>(s));
  }
  return text;
}

std::string SignedCentsText(double cents) {
  std::string number = OneDecimal(cents);
  // The sign is decided on the rounded text, so 0.04 gives "0.0" without a plus. OneDecimal never
  // returns "-0.0", so one comparison covers zero.
  if (number != "0.0" && number[0] != '-') number = "+" + number;
  return number + " cents";
}

std::string ScoreText(const RoundRecord& round) {
  if (round.gaveUp) return "Given up, " + SignedCentsText(round.cents) + " off";
  return "Error " + SignedCentsText(round.cents) +
         (round.hit ? ": a hit, within the just noticeable difference"
                    : ": outside the just noticeable difference");
}

std::string SummaryText(const SessionSummary& summary) {
  std::string text = std::to_string(summary.hits) + (summary.hits == 1 ? " hit" : " hits") +
                     " in " + std::to_string(summary.rounds) +
                     (summary.rounds == 1 ? " round" : " rounds");
  if (summary.givenUp > 0) text += " (" + std::to_string(summary.givenUp) + " given up)";
  // This one check guards both values, so whoever fills the summary must set bestAbsCents whenever
  // medianAbsCents is set.
  if (summary.medianAbsCents) {
    text += "; median error " + OneDecimal(*summary.medianAbsCents) + " cents, best " +
            OneDecimal(*summary.bestAbsCents) + " cents";
  }
  if (summary.rounds > 0) text += "; " + DurationText(summary.msPerRound) + " a round";
  return text;
}

std::string UtcMinuteText(std::int64_t wallMs) {
  const std::tm utc = UtcOf(wallMs);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
  return text;
}

std::string HistoryCsv(const std::vector<RoundRecord>& rounds) {
  std::string csv;
  // Writes one CSV line, asking fieldOf for each column's text. Header and rows both go through
  // it, which keeps their fields in the same order and number.
  const auto line = [&csv](const auto& fieldOf) {
    bool first = true;
    for (const RoundColumn& column : RoundColumns()) {
      if (!first) csv += ',';
      first = false;
      csv += CsvField(fieldOf(column));
    }
    csv += "\r\n";
  };
  // The header is written before the loop, so an empty history still exports a header line.
  line([](const RoundColumn& column) { return std::string(column.csvHeader); });
  for (const RoundRecord& r : rounds) {
    line([&r](const RoundColumn& column) { return column.csvText(r); });
  }
  return csv;
}

}  // namespace nadavex
