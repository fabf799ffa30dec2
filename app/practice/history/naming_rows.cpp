/*
 * Turns naming rounds into bound INSERT parameters and table rows back into rounds. Each round's
 * two swara lists travel as text: SwarasText writes it when a round is bound, and SwarasOfText
 * parses it again for each row ReadEveryNamingRound steps through. The column order is repeated in
 * the column list, the INSERT, the binding and the SELECT, so a change to one must be made in all
 * four.
 */
#include "practice/history/naming_rows.h"

#include <sqlite3.h>

#include <charconv>
#include <sstream>

#include "practice/history/history_connection.h"

namespace nadavex {

namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "5x" leaves ptr short of end and fails. Empty text, a leading space or plus sign, and a value
// too large for T fail too.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end;
}

// One "name:position:octave:num/den" item.
bool ParseSwara(const std::string& item, naming::AnswerSwara& swara) {
  // Each search starts after the previous hit, and a miss carries npos down the chain, so testing
  // slash alone covers all four. "Ga:2:0:5/4" gives a = 2, b = 4, c = 6 and slash = 8, and the
  // position is the b - a - 1 = 1 character after a.
  const std::size_t a = item.find(':');
  const std::size_t b = a == std::string::npos ? a : item.find(':', a + 1);
  const std::size_t c = b == std::string::npos ? b : item.find(':', b + 1);
  const std::size_t slash = c == std::string::npos ? c : item.find('/', c + 1);
  if (slash == std::string::npos || a == 0) return false;
  swara.name = item.substr(0, a);
  return ParseNumber(item.substr(a + 1, b - a - 1), swara.position) &&
         ParseNumber(item.substr(b + 1, c - b - 1), swara.octave) &&
         ParseNumber(item.substr(c + 1, slash - c - 1), swara.ratio.num) &&
         ParseNumber(item.substr(slash + 1), swara.ratio.den) && naming::IsValidSwara(swara);
}

// SQL NULL becomes an empty string. The text is copied because SQLite's pointer does not outlive
// the next step.
std::string ColumnText(sqlite3_stmt* select, int column) {
  const unsigned char* value = sqlite3_column_text(select, column);
  return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
}

}  // namespace

const std::vector<std::pair<const char*, const char*>>& NamingRoundColumns() {
  static const std::vector<std::pair<const char*, const char*>> columns = {
      {"answered_at_ms", "INTEGER"}, {"raga", "TEXT"},         {"played", "TEXT"},
      {"answered", "TEXT"},          {"answer_ms", "INTEGER"}, {"replays", "INTEGER"}};
  return columns;
}

std::string SwarasText(const std::vector<naming::AnswerSwara>& swaras) {
  std::string text;
  for (const naming::AnswerSwara& s : swaras) {
    if (!text.empty()) text += ' ';
    text += s.name + ':' + std::to_string(s.position) + ':' + std::to_string(s.octave) + ':' +
            std::to_string(s.ratio.num) + '/' + std::to_string(s.ratio.den);
  }
  return text;
}

std::vector<naming::AnswerSwara> SwarasOfText(const std::string& text) {
  std::vector<naming::AnswerSwara> swaras;
  std::istringstream items(text);
  std::string item;
  while (items >> item) {
    naming::AnswerSwara swara;
    // Stops rather than skips: the played and answered lists are matched by place, and dropping
    // one item from the middle would shift those after it.
    if (!ParseSwara(item, swara)) break;
    swaras.push_back(std::move(swara));
  }
  return swaras;
}

const char* InsertNamingRoundSql() {
  return "INSERT INTO naming_rounds (answered_at_ms, raga, played, answered, answer_ms, replays)"
         " VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
}

// The statement must be freshly prepared or reset, as SqliteHistory::Insert does before binding.
// SQLITE_TRANSIENT makes SQLite copy each text, which the swara lists need: their strings are
// temporaries, gone before the statement is stepped.
void BindNamingRound(sqlite3_stmt* insert, const naming::NamingRoundRecord& round) {
  sqlite3_bind_int64(insert, 1, round.answeredAtMs);
  sqlite3_bind_text(insert, 2, round.raga.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 3, SwarasText(round.played).c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 4, SwarasText(round.answered).c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert, 5, round.answerMs);
  sqlite3_bind_int(insert, 6, round.replays);
}

NamingRoundsRead ReadEveryNamingRound(sqlite3* db) {
  NamingRoundsRead read;
  sqlite3_stmt* select = nullptr;
  int code = sqlite3_prepare_v2(db,
                                "SELECT answered_at_ms, raga, played, answered, answer_ms, replays"
                                " FROM naming_rounds ORDER BY id",
                                -1, &select, nullptr);
  while (code == SQLITE_OK && (code = sqlite3_step(select)) == SQLITE_ROW) {
    // Back to SQLITE_OK so that the loop condition steps again, also after the continue below.
    code = SQLITE_OK;
    naming::NamingRoundRecord round;
    round.answeredAtMs = sqlite3_column_int64(select, 0);
    round.raga = ColumnText(select, 1);
    round.played = SwarasOfText(ColumnText(select, 2));
    round.answered = SwarasOfText(ColumnText(select, 3));
    round.answerMs = sqlite3_column_int64(select, 4);
    round.replays = sqlite3_column_int(select, 5);
    // A row whose lists do not pair up place by place cannot be marked.
    if (round.played.empty() || round.played.size() != round.answered.size()) continue;
    read.rounds.push_back(std::move(round));
  }
  sqlite3_finalize(select);
  // SQLITE_DONE is the normal end. Any other code left here came from the prepare or from the step
  // that ended the loop; the rounds read before it stay in the result.
  if (code == SQLITE_DONE) code = SQLITE_OK;
  read.damaged = IsDamage(code);
  read.code = read.damaged ? SQLITE_OK : code;
  return read;
}

}  // namespace nadavex
