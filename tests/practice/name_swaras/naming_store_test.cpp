// Name the swaras' rounds in the history file: kept beside the ear test's
// rounds, a version-2 file brought up to date, and files that are not ours.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "naming_fixtures.h"
#include "practice/history/history_schema.h"
#include "practice/history/naming_rows.h"
#include "practice/history/sqlite_history.h"
#include "practice/history/sqlite_naming_history.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;
using naming::NamingRoundRecord;
using naming::testing::Swara;
using naming::testing::Swaras;

// Varies with i so that rounds differ and a swapped or lost one shows. The swaras cover the
// octaves above and below as well as a button with two names, which are the cases where the stored
// text could go wrong.
NamingRoundRecord SampleRound(int i) {
  NamingRoundRecord r;
  r.answeredAtMs = 1'770'000'000'000 + i * 1000LL;
  r.raga = i % 2 == 0 ? "Shankarabharanam" : "all 12 positions";
  r.played = {Swara("R2"), Swara("S", 1), Swara("N3", -1)};
  r.answered = {Swara("G1"), Swara("S", 1), Swara("D3", -1)};
  r.answered[0].name = "R2/G1";
  r.answerMs = 4200 + i;
  r.replays = i % 3;
  return r;
}

// Reads the schema version over a connection of its own. Call it only for a file that exists,
// since sqlite3_open followed by a read is no test for a missing one. The statement is finalized
// before closing because sqlite3_close refuses while one is still open.
int Version(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  sqlite3_step(stmt);
  const int version = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return version;
}

// Runs one or more SQL statements and returns SQLite's result code for the caller to check. SQLite
// creates a missing file but not a missing folder, so tests make the folder first.
int Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return code;
}

class NamingStore : public ::testing::Test {
 public:
  testing::TempFolder folder;
  // Built from folder, which must therefore be declared above it. The "nadavex" folder in the path
  // is not created here.
  std::string path = (folder.Path() / "nadavex" / "history.sqlite3").string();
};

TEST(NamingRows, SwaraListsSurviveTheirTextAndAFaultyTextStopsAtTheFault) {
  const std::vector<naming::AnswerSwara> swaras = SampleRound(0).answered;
  // One swara is name:position:octave:ratio, with a space between swaras. The ratio keeps its
  // terms, so D3 an octave down is written 16/18 and reads back equal to the original.
  EXPECT_EQ(SwarasText(swaras), "R2/G1:2:0:9/8 S':0:1:2/1 D3,:10:-1:16/18");
  EXPECT_EQ(SwarasOfText(SwarasText(swaras)), swaras);
  // The octave "x" is no number, so reading stops at P. G3 before it is kept, and M1 after it is
  // dropped although its own text is well formed.
  EXPECT_EQ(SwarasOfText("G3:4:0:5/4 P:7:x:3/2 M1:5:0:4/3"), Swaras({"G3"}));
  EXPECT_EQ(SwarasOfText("G3:12:0:5/4"), std::vector<naming::AnswerSwara>{}) << "no position 12";
  EXPECT_EQ(SwarasOfText(""), std::vector<naming::AnswerSwara>{});
}

TEST_F(NamingStore, KeepsEveryFieldBesideTheEarTestsRounds) {
  {
    // The block ends this store's life before the naming store opens the same file.
    SqliteHistory ear;
    ASSERT_TRUE(ear.Open(path)) << ear.TakeMessage();
    RoundRecord round;
    round.finishedAtMs = 5;
    round.target = "pa";
    ASSERT_TRUE(ear.Append(round));
  }
  SqliteNamingHistory store(path);
  ASSERT_TRUE(store.Append(SampleRound(0)));
  ASSERT_TRUE(store.Append(SampleRound(1)));
  // A round that was kept leaves nothing to tell the learner.
  EXPECT_TRUE(store.TakeMessage().empty());

  const NamingHistoryRead read = ReadNamingHistory(path);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.rounds, (std::vector<NamingRoundRecord>{SampleRound(0), SampleRound(1)}));
  const HistoryRead ear = ReadHistory(path);
  ASSERT_TRUE(ear.ok) << ear.message;
  ASSERT_EQ(ear.rounds.size(), 1u);
  EXPECT_EQ(ear.rounds[0].target, "pa");
}

TEST_F(NamingStore, NothingIsWrittenBeforeTheFirstRoundAndAMissingFileIsAnEmptyHistory) {
  { SqliteNamingHistory store(path); }
  EXPECT_FALSE(fs::exists(path));
  const NamingHistoryRead read = ReadNamingHistory(path);
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.rounds.empty());
}

TEST_F(NamingStore, AVersionTwoFileIsBroughtUpToDateKeepingTheEarTestsRounds) {
  fs::create_directories(fs::path(path).parent_path());
  // The old file is made with the first two migration steps. They are run directly here, so the
  // version has to be set by hand, and one ear-test round is added to see that it survives.
  ASSERT_EQ(Exec(path, std::string(HistoryMigrations()[0].sql) + HistoryMigrations()[1].sql +
                           "PRAGMA user_version=2;"
                           "INSERT INTO rounds (finished_at_ms, target, sa_hz, target_hz, start_hz,"
                           " tuned_hz, cents, hit, gave_up, steps, duration_ms) VALUES"
                           " (1000, 'ma', 164.8, 219.7333, 230, 219.5, -1.9, 1, 0, 7, 30000)"),
            SQLITE_OK);
  ASSERT_EQ(Version(path), 2);
  // Read before the first round of the mode: no rounds, and nothing changed.
  EXPECT_TRUE(ReadNamingHistory(path).ok);
  EXPECT_TRUE(ReadNamingHistory(path).rounds.empty());
  // Reading does not bring the file up to date; that waits for the first round to be written,
  // below.
  EXPECT_EQ(Version(path), 2);

  SqliteNamingHistory store(path);
  ASSERT_TRUE(store.Append(SampleRound(0))) << store.TakeMessage();
  EXPECT_EQ(Version(path), HistorySchemaVersion());
  EXPECT_GE(HistorySchemaVersion(), kNamingRoundsVersion);
  EXPECT_EQ(ReadNamingHistory(path).rounds, std::vector<NamingRoundRecord>{SampleRound(0)});
  const HistoryRead ear = ReadHistory(path);
  ASSERT_EQ(ear.rounds.size(), 1u);
  EXPECT_EQ(ear.rounds[0].target, "ma");
  EXPECT_EQ(ear.rounds[0].cents, -1.9);
}

// A damaged page among the ear test's rounds: the history rebuilt by the
// next round keeps this mode's rounds too.
TEST_F(NamingStore, ARebuildAfterDamageKeepsTheseRounds) {
  // Enough rows to spread the table over several pages, so that overwriting one page damages only
  // part of it. The last row carries a text found nowhere else, by which its page can be located
  // in the raw bytes.
  constexpr int kEarRounds = 400;
  {
    SqliteHistory ear;
    ASSERT_TRUE(ear.Open(path)) << ear.TakeMessage();
    for (int i = 0; i < kEarRounds; ++i) {
      RoundRecord round;
      round.finishedAtMs = i;
      round.target = i == kEarRounds - 1 ? "marker-of-the-damaged-page" : "pa";
      ASSERT_TRUE(ear.Append(round));
    }
    SqliteNamingHistory naming(path);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(naming.Append(SampleRound(i)));
  }
  std::string bytes;
  {
    // Both stores went out of scope with the block above, so neither is using the file while its
    // bytes are read and then changed.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t at = bytes.find("marker-of-the-damaged-page");
  ASSERT_NE(at, std::string::npos);
  {
    // Opening for both reading and writing keeps the contents; writing alone would empty the file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Whole-number division rounds down to the start of the page: a marker at byte 10000 gives 2 *
    // 4096 = 8192. This takes the page size to be 4096, SQLite's default.
    file.seekp(static_cast<std::streamoff>(at / 4096 * 4096));
    // The junk covers the full page, its header included, so SQLite cannot read it as part of the
    // table.
    const std::string junk(4096, '\x5a');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }

  SqliteHistory ear;
  // Opening still succeeds on the damaged file; the rebuild is seen only after a round is
  // appended, when the old file has been kept aside.
  ASSERT_TRUE(ear.Open(path));
  ASSERT_TRUE(ear.Append(RoundRecord{}));
  ASSERT_FALSE(ear.KeptAsidePath().empty()) << "rebuilt";
  const NamingHistoryRead read = ReadNamingHistory(path);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.rounds,
            (std::vector<NamingRoundRecord>{SampleRound(0), SampleRound(1), SampleRound(2)}));
}

// A naming_rounds of another shape, or one that runs code, is not ours: the
// file is left as it is and the learner is told once, in this mode's words.
TEST_F(NamingStore, AFileWithAnotherNamingTableIsLeftAsItIs) {
  // The first has the right name but other columns; the second is a view that answers to the same
  // name.
  const std::vector<std::string> tables = {
      "CREATE TABLE naming_rounds (id INTEGER PRIMARY KEY, what TEXT);",
      "CREATE VIEW naming_rounds AS SELECT 1;",
  };
  for (const std::string& table : tables) {
    // Starts afresh for each case, as the file left by the one before already holds a
    // naming_rounds.
    fs::remove_all(fs::path(path).parent_path());
    fs::create_directories(fs::path(path).parent_path());
    std::string setUp;
    for (const HistoryMigration& step : HistoryMigrations()) {
      // Only the steps before naming_rounds are run, which leaves the name free for the foreign
      // table. The version is then set to the current one, so the file claims to be up to date and
      // only the shape of the table can give it away.
      if (step.toVersion < kNamingRoundsVersion) setUp += step.sql;
    }
    ASSERT_EQ(
        Exec(path, setUp + table + "PRAGMA user_version=" + std::to_string(HistorySchemaVersion())),
        SQLITE_OK);
    SqliteNamingHistory store(path);
    EXPECT_FALSE(store.Append(SampleRound(0))) << table;
    const std::string message = store.TakeMessage();
    // Searching backwards from index 0 can match only at the start, so this checks that the
    // message begins with these words.
    EXPECT_EQ(message.rfind("Name the swaras cannot keep its history in " + path, 0), 0u)
        << message;
    EXPECT_NE(message.find("not a Nadavex history"), std::string::npos) << message;
    // Taking the message also clears it, which is how the learner is told once.
    EXPECT_TRUE(store.TakeMessage().empty());
    EXPECT_FALSE(ReadNamingHistory(path).ok) << table;
  }
}

}  // namespace
}  // namespace nadavex
