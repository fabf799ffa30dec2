/*
 * Holds the single table that describes how each listed round field is stored, exported and shown.
 * An entry ties a column name and SQL type to a RoundRecord member and to plain functions that
 * turn a record into text, one for the export and, where the field is shown, one for the History
 * table. The CSV export walks all entries, while TableColumns picks those with a table header. The
 * helpers above the table supply text that depends on the column: exact values for export, rounded
 * or local ones for display.
 */
#include "practice/ear_test/round_columns.h"

#include <charconv>
#include <ctime>

#include "practice/ear_test/practice_texts.h"

namespace nadavex {

namespace {

// The instrument value that counts as a flute; the columns below treat any other number as a
// veena.
constexpr int kFlute = 4;

std::string Integer(std::int64_t value) {
  return std::to_string(value);
}

std::string Flag(bool value) {
  return value ? "1" : "0";
}

// Hertz with one decimal, "." as the point whatever the locale.
std::string Hz(float value) {
  // The largest float has 39 digits, so with sign, point and decimal it takes 42 characters and
  // fits.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                    std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

// Seconds since 1970 for a wall clock in ms, rounded down for times
// before 1970 too.
std::time_t SecondsOf(std::int64_t wallMs) {
  // Division truncates toward zero, so a negative remainder needs one more second taken off: -1500
  // ms gives -1 - 1 = -2, while -2000 ms has no remainder and stays -2.
  return static_cast<std::time_t>(wallMs / 1000 - (wallMs % 1000 < 0 ? 1 : 0));
}

std::string UtcSecondText(std::int64_t wallMs) {
  const std::time_t seconds = SecondsOf(wallMs);
  std::tm utc{};
  // gmtime_r fails when the year does not fit in std::tm; the field is then left empty.
  if (gmtime_r(&seconds, &utc) == nullptr) return {};
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The learner's own clock, for the table; the export keeps UTC.
std::string LocalMinuteText(std::int64_t wallMs) {
  const std::time_t seconds = SecondsOf(wallMs);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// "16/15"; nothing for a round whose file knew no ratio.
std::string RatioText(const RoundRecord& r) {
  // A record's default targetNum is 0, so a round without a stored ratio shows an empty cell, not
  // "0/1".
  if (r.targetNum <= 0 || r.targetDen <= 0) return {};
  return Integer(r.targetNum) + "/" + Integer(r.targetDen);
}

}  // namespace

const std::vector<RoundColumn>& RoundColumns() {
  using R = RoundRecord;
  using A = ColumnAlign;
  // Built once, on the first call, and kept until the program ends, so references and pointers to
  // entries stay valid. The order of entries is the order of the export's fields and of the
  // table's columns: moving one changes both. An entry with a null tableHeader has a null
  // tableText too, so check the header before calling tableText. Where the export splits a fact
  // over two columns, as with the ratio, one entry shows both in the table and the other is
  // hidden. Durations are stored in milliseconds but exported in seconds: 12345 becomes 12.345.
  static const std::vector<RoundColumn> columns = {
      {"finished_at_ms", "INTEGER", 1, &R::finishedAtMs, "finished_utc",
       [](const R& r) { return UtcSecondText(r.finishedAtMs); }, "When",
       [](const R& r) { return LocalMinuteText(r.finishedAtMs); }, A::kLeft},
      {"session_id", "INTEGER", 2, &R::sessionId, "session",
       [](const R& r) { return UtcMinuteText(r.sessionId); }, nullptr, nullptr, A::kLeft},
      {"round_in_session", "INTEGER", 2, &R::roundInSession, "round",
       [](const R& r) { return Integer(r.roundInSession); }, "Round",
       [](const R& r) { return Integer(r.roundInSession); }, A::kRight},
      {"target", "TEXT", 1, &R::target, "target", [](const R& r) { return r.target; }, "Note",
       [](const R& r) { return r.target + (r.instrument == kFlute ? ", flute" : ""); }, A::kLeft},
      {"target_swara", "TEXT", 3, &R::targetSwara, "target_swara",
       [](const R& r) { return r.targetSwara; }, "Swara", [](const R& r) { return r.targetSwara; },
       A::kLeft},
      // The table shows the ratio as one fraction.
      {"target_num", "INTEGER", 3, &R::targetNum, "target_ratio_num",
       [](const R& r) { return Integer(r.targetNum); }, "Ratio", RatioText, A::kRight},
      {"target_den", "INTEGER", 3, &R::targetDen, "target_ratio_den",
       [](const R& r) { return Integer(r.targetDen); }, nullptr, nullptr, A::kRight},
      {"raga", "TEXT", 3, &R::raga, "raga", [](const R& r) { return r.raga; }, "Raga",
       [](const R& r) { return r.raga; }, A::kLeft},
      {"instrument", "INTEGER", 2, &R::instrument, "instrument",
       [](const R& r) { return std::string(r.instrument == kFlute ? "flute" : "veena"); }, nullptr,
       nullptr, A::kLeft},
      {"sa_hz", "REAL", 1, &R::saHz, "sa_hz", [](const R& r) { return ExactNumberText(r.saHz); },
       "Sa (Hz)", [](const R& r) { return Hz(r.saHz); }, A::kRight},
      {"target_hz", "REAL", 1, &R::targetHz, "target_hz",
       [](const R& r) { return ExactNumberText(r.targetHz); }, nullptr, nullptr, A::kRight},
      {"start_hz", "REAL", 1, &R::startHz, "start_hz",
       [](const R& r) { return ExactNumberText(r.startHz); }, "Start (Hz)",
       [](const R& r) { return Hz(r.startHz); }, A::kRight},
      {"tuned_hz", "REAL", 1, &R::tunedHz, "tuned_hz",
       [](const R& r) { return ExactNumberText(r.tunedHz); }, "Tuned (Hz)",
       [](const R& r) { return Hz(r.tunedHz); }, A::kRight},
      {"cents", "REAL", 1, &R::cents, "error_cents",
       [](const R& r) { return ExactNumberText(r.cents); }, "Error",
       [](const R& r) { return SignedCentsText(r.cents); }, A::kRight},
      // The table shows how the round ended, hit or given up, in one column.
      {"hit", "INTEGER", 1, &R::hit, "hit", [](const R& r) { return Flag(r.hit); }, "Outcome",
       [](const R& r) {
         // gaveUp is tested first, so it wins over hit; a round that was finished but missed shows
         // an empty cell.
         return std::string(r.gaveUp ? "given up" : r.hit ? "hit" : "");
       },
       A::kLeft},
      {"gave_up", "INTEGER", 1, &R::gaveUp, "gave_up", [](const R& r) { return Flag(r.gaveUp); },
       nullptr, nullptr, A::kLeft},
      {"steps", "INTEGER", 1, &R::steps, "steps", [](const R& r) { return Integer(r.steps); },
       "Steps", [](const R& r) { return Integer(r.steps); }, A::kRight},
      {"peeks", "INTEGER", 2, &R::peeks, "peeks", [](const R& r) { return Integer(r.peeks); },
       "Peeks", [](const R& r) { return Integer(r.peeks); }, A::kRight},
      {"duration_ms", "INTEGER", 1, &R::durationMs, "seconds",
       [](const R& r) { return ExactNumberText(static_cast<double>(r.durationMs) / 1000.0); },
       "Time", [](const R& r) { return DurationText(r.durationMs); }, A::kRight},
  };
  return columns;
}

// Returns pointers into the static table, so callers may keep them but must not free them.
std::vector<const RoundColumn*> TableColumns() {
  std::vector<const RoundColumn*> shown;
  for (const RoundColumn& column : RoundColumns()) {
    if (column.tableHeader != nullptr) shown.push_back(&column);
  }
  return shown;
}

}  // namespace nadavex
