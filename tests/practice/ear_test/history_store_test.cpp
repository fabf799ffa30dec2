/*
 * Runs the round history against real SQLite files in a temporary folder. Most tests write rounds
 * made by SampleRound through SqliteHistory, read them back through ReadHistory on the same path,
 * and compare whole rounds and the text of messages. RawDb and direct writes to the file set up
 * what the store would not make itself: old schemas, foreign tables, damaged pages. When a
 * connection closes matters throughout, because in WAL mode the main file is complete only once
 * the last connection has folded the log into it. HistoryFilePath is tested apart from files, with
 * an environment handed in as a function.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "practice/ear_test/round_columns.h"
#include "practice/history/history_connection.h"
#include "practice/history/history_path.h"
#include "practice/history/history_schema.h"
#include "practice/history/sqlite_history.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

// Each field follows from i alone, so a stored round can be checked by comparing it with
// SampleRound(i) again. Finish times lie one second apart, which makes the order of i the order of
// time. For example, i = 4 gives "pa" as 3/2, round 5 of its session, 10 steps, given up and no
// hit.
RoundRecord SampleRound(int i) {
  RoundRecord r;
  r.finishedAtMs = 1'760'000'000'000 + static_cast<std::int64_t>(i) * 1000;
  r.sessionId = 1'760'000'000'000;
  r.roundInSession = i % 10 + 1;
  r.target = i % 2 == 0 ? "pa" : "ga";
  r.targetSwara = i % 2 == 0 ? "P" : "G3";
  r.targetNum = i % 2 == 0 ? 3 : 5;
  r.targetDen = i % 2 == 0 ? 2 : 4;
  // This overrides the note chosen above for i = 2, 5, 8 and so on. A quote would end a string
  // literal if the name were pasted into SQL, so these rounds show that it comes through as plain
  // data.
  if (i % 3 == 2) {  // a raga's swara, whose name holds a quote
    r.target = r.targetSwara = "S'";
    r.targetNum = 2;
    r.targetDen = 1;
    r.raga = "Mohanam";
  }
  r.instrument = 4;
  r.saHz = 784;
  r.targetHz = 1176;
  r.startHz = 1235.2f;
  r.tunedHz = 1177.5f;
  r.cents = 2.2 + i;
  r.hit = i % 3 == 0;
  r.gaveUp = i % 5 == 4;
  r.steps = 6 + i;
  r.peeks = i % 2;
  r.durationMs = 12345 + i;
  return r;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names beside the history that SQLite could make.
std::vector<std::string> SideFiles(const std::string& path) {
  std::vector<std::string> found;
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path + companion)) found.push_back(path + companion);
  }
  return found;
}

// A plain connection for setting a file up as an older program would.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  // Closing the last connection to a file in WAL mode folds the log into it and removes the -wal
  // and -shm files. The scope of a RawDb therefore decides when the file on disk is complete,
  // which is why setups keep it in a block or use a temporary.
  ~RawDb() { sqlite3_close(db_); }
  // Runs several statements in one call if the text holds them, and hands back SQLite's result
  // code so that a setup can assert on it.
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
};

// Uses EXPECT because gtest's ASSERT macros return without a value and so work only in void
// functions. After a failed read the test goes on with whatever rounds came back.
std::vector<RoundRecord> Stored(const std::string& path) {
  HistoryRead read = ReadHistory(path);
  EXPECT_TRUE(read.ok) << read.message;
  return read.rounds;
}

// The members are public because the lambdas of the hostile cases get this fixture by reference
// and call Fill and folder from outside the class. The folders "data" and "nadavex" do not exist
// at the start, so the store or the test has to make them.
class HistoryStore : public ::testing::Test {
 public:
  // Appends rounds first..last-1 through a fresh store and closes it.
  void Fill(int first, int last) {
    SqliteHistory store;
    // A failed ASSERT here leaves Fill only; the calling test carries on and fails at its own
    // checks.
    ASSERT_TRUE(store.Open(path)) << store.TakeMessage();
    for (int i = first; i < last; ++i) ASSERT_TRUE(store.Append(SampleRound(i)));
  }

  testing::TempFolder folder;
  // Has to stay below folder, since members are initialised in the order of their declaration and
  // this one reads folder. A test may set another path before it calls Fill.
  std::string path = (folder.Path() / "data" / "nadavex" / "history.sqlite3").string();
};

TEST_F(HistoryStore, IsCreatedInAPrivateFolderAndKeepsEveryFieldOfARound) {
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path)) << store.TakeMessage();
  EXPECT_TRUE(store.TakeMessage().empty());
  // Both folders are checked because both had to be made on the way to the file. Masking with
  // perms::all drops the set-id and sticky bits, and equality with owner_all means that group and
  // others have no access at all.
  for (const fs::path& made : {folder.Path() / "data", folder.Path() / "data" / "nadavex"}) {
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
  ASSERT_TRUE(store.Append(SampleRound(0)));
  ASSERT_TRUE(store.Append(SampleRound(1)));

  // A second, read-only connection sees both rounds while the writer is open.
  EXPECT_EQ(Stored(path), (std::vector<RoundRecord>{SampleRound(0), SampleRound(1)}));
  // Has to be checked while the store is open, as the last connection to close takes the -wal file
  // away.
  EXPECT_TRUE(fs::exists(path + "-wal")) << "WAL mode";
}

TEST_F(HistoryStore, APathWithCharactersThatMeanSomethingInAUriIsTakenAsItIs) {
  // In an SQLite URI, ? begins the parameters, # the fragment and % an escape. Read that way, this
  // path would end at "odd " and the file would be opened read-only.
  path = (folder.Path() / "odd ?mode=ro&immutable=1#% 100%" / "history.sqlite3").string();
  Fill(0, 2);
  EXPECT_EQ(Stored(path), (std::vector<RoundRecord>{SampleRound(0), SampleRound(1)}));
  // The name is read back from the disk, because a path misread in the same way by writer and
  // reader would still give the right rounds above.
  EXPECT_EQ(fs::directory_iterator(folder.Path())->path().filename(),
            "odd ?mode=ro&immutable=1#% 100%");
}

TEST_F(HistoryStore, ReadsRoundsInTheOrderOfTimeWhateverTheOrderTheyWereKept) {
  // Two instances can finish rounds in one order and commit them in the other.
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path));
  // In the order of their row ids the rounds would come back as 3, 1, 2, 0; only sorting by finish
  // time gives 0, 1, 2, 3.
  for (int i : {3, 1, 2, 0}) ASSERT_TRUE(store.Append(SampleRound(i)));
  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rounds[static_cast<std::size_t>(i)], SampleRound(i));
}

TEST_F(HistoryStore, ReadingAMissingHistoryCreatesNothing) {
  // A history that does not exist yet counts as a good read of no rounds, so a first run shows no
  // error. Reading must not make the folders either; that is left to the store.
  const HistoryRead read = ReadHistory(path);
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.rounds.empty());
  EXPECT_FALSE(fs::exists(folder.Path() / "data"));
}

TEST_F(HistoryStore, MigratesAnOlderSchemaKeepingItsRounds) {
  fs::create_directories(fs::path(path).parent_path());
  {
    RawDb old(path);
    // Running the first migration alone and setting user_version by hand gives a file at version
    // 1. The block closes this connection before the store opens the file.
    ASSERT_EQ(old.Exec(HistoryMigrations()[0].sql), SQLITE_OK);
    ASSERT_EQ(old.Exec("PRAGMA user_version=1"), SQLITE_OK);
    ASSERT_EQ(old.Exec("INSERT INTO rounds (finished_at_ms, target, sa_hz, target_hz, start_hz,"
                       " tuned_hz, cents, hit, gave_up, steps, duration_ms) VALUES"
                       " (1000, 'ma', 164.8, 219.7333, 230, 219.5, -1.9, 1, 0, 7, 30000),"
                       " (2000, 'Sa', 130.8, 261.6, 250, 255, -44.2, 0, 1, 3, 9000)"),
              SQLITE_OK);
  }
  // Opening the store brings the file up to date before the append. The new round's time is far
  // above 1000 and 2000, so it is read last.
  Fill(0, 1);

  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), 3u);
  EXPECT_EQ(rounds[0].target, "ma");
  EXPECT_EQ(rounds[0].cents, -1.9);
  EXPECT_TRUE(rounds[0].hit);
  EXPECT_EQ(rounds[0].steps, 7);
  // The rows were inserted without an instrument, peeks or a session. They get instrument 1 and no
  // peeks, and the finish time, here 1000, serves as the session's id.
  EXPECT_EQ(rounds[0].instrument, 1);
  EXPECT_EQ(rounds[0].peeks, 0);
  EXPECT_EQ(rounds[0].sessionId, 1000);
  // The swara and ratio follow from the stored name: "ma" becomes M1 at 4/3, which agrees with its
  // row, as 164.8 * 4 / 3 is 219.7333.
  EXPECT_EQ(rounds[0].targetSwara, "M1");
  EXPECT_EQ(rounds[0].targetNum, 4);
  EXPECT_EQ(rounds[1].targetSwara, "S'");
  EXPECT_TRUE(rounds[1].gaveUp);
  EXPECT_EQ(rounds[2], SampleRound(0));
}

// Reads the version through a read-only connection of its own, so asking cannot migrate the file.
// If the open or the prepare fails, the step gives no row and the result is -1, which no version
// here equals.
int FileVersion(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return version;
}

// A history as the program before the raga targets kept it: each of the
// main window's four notes gets its swara and ratio, and no raga.
TEST_F(HistoryStore, AVersionTwoFileKeepsItsRoundsAndGetsEachTargetsSwaraAndRatio) {
  fs::create_directories(fs::path(path).parent_path());
  {
    RawDb old(path);
    // WAL mode is kept in the file itself, so the store meets a file that is already in that mode.
    ASSERT_EQ(old.Exec("PRAGMA journal_mode=WAL"), SQLITE_OK);
    ASSERT_EQ(old.Exec(HistoryMigrations()[0].sql), SQLITE_OK);
    ASSERT_EQ(old.Exec(HistoryMigrations()[1].sql), SQLITE_OK);
    ASSERT_EQ(old.Exec("PRAGMA user_version=2"), SQLITE_OK);
    // Each target_hz is sa_hz times the ratio expected further down: 206 / 164.8 is 5/4, 878.9333
    // / 659.2 is 4/3, 247.2 / 164.8 is 3/2 and 261.6 / 130.8 is 2/1.
    ASSERT_EQ(
        old.Exec("INSERT INTO rounds (finished_at_ms, session_id, round_in_session, target,"
                 " instrument, sa_hz, target_hz, start_hz, tuned_hz, cents, hit, gave_up,"
                 " steps, peeks, duration_ms) VALUES"
                 " (1000, 900, 1, 'ga', 1, 164.8, 206, 200, 206.5, 4.2, 1, 0, 5, 0, 9000),"
                 " (2000, 900, 2, 'ma', 4, 659.2, 878.9333, 900, 870, -17.7, 0, 0, 8, 2, 9100),"
                 " (3000, 900, 3, 'pa', 1, 164.8, 247.2, 250, 247.2, 0, 1, 0, 3, 1, 9200),"
                 " (4000, 4000, 1, 'Sa', 1, 130.8, 261.6, 270, 266, 32.9, 0, 1, 2, 0, 9300)"),
        SQLITE_OK);
  }
  ASSERT_EQ(FileVersion(path), 2);

  // Round 2 carries a raga, so the file ends up with old rows whose raga is empty beside a new one
  // that has it. Opening the store for this append is also what migrates the file.
  Fill(2, 3);  // a raga's swara

  EXPECT_EQ(FileVersion(path), HistorySchemaVersion());
  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), 5u);
  struct Old {
    const char* target;
    const char* swara;
    int num;
    int den;
  };
  const Old old[] = {{"ga", "G3", 5, 4}, {"ma", "M1", 4, 3}, {"pa", "P", 3, 2}, {"Sa", "S'", 2, 1}};
  for (std::size_t i = 0; i < std::size(old); ++i) {
    EXPECT_EQ(rounds[i].target, old[i].target);
    EXPECT_EQ(rounds[i].targetSwara, old[i].swara) << old[i].target;
    EXPECT_EQ(rounds[i].targetNum, old[i].num) << old[i].target;
    EXPECT_EQ(rounds[i].targetDen, old[i].den) << old[i].target;
    EXPECT_EQ(rounds[i].raga, "") << old[i].target;
    EXPECT_EQ(rounds[i].finishedAtMs, 1000 * static_cast<std::int64_t>(i + 1));
  }
  // The rest of each old round as it was.
  EXPECT_EQ(rounds[1].instrument, 4);
  EXPECT_EQ(rounds[1].peeks, 2);
  EXPECT_EQ(rounds[1].cents, -17.7);
  EXPECT_EQ(rounds[1].steps, 8);
  // SQLite keeps the number as the double 247.2, which equals 247.2f only once it has been
  // narrowed to float.
  EXPECT_EQ(rounds[2].targetHz, 247.2f);
  EXPECT_TRUE(rounds[3].gaveUp);
  EXPECT_EQ(rounds[3].sessionId, 4000);
  EXPECT_EQ(rounds[4], SampleRound(2));
  EXPECT_EQ(rounds[4].raga, "Mohanam");
}

// Each migration leaves the file with exactly the columns the round columns
// list for its version, so the list and the migrations cannot drift apart.
TEST_F(HistoryStore, EachMigrationMakesTheColumnsListedForItsVersion) {
  fs::create_directories(fs::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  int code = SQLITE_OK;
  // A database without tables at version 0 is told apart from a foreign one: the first is kEmpty
  // and may be filled, the second is kNotOurs.
  EXPECT_EQ(CheckSchema(db, 0, code), SchemaFit::kEmpty);
  int version = 0;
  for (const HistoryMigration& step : HistoryMigrations()) {
    // With one step per version, the migration at index k makes version k + 1. The tests above
    // that run HistoryMigrations()[0] and [1] by hand and then set the version depend on this.
    EXPECT_EQ(step.toVersion, version + 1) << "migrations in order, one version each";
    ASSERT_EQ(sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr), SQLITE_OK) << step.sql;
    version = step.toVersion;
    EXPECT_EQ(CheckSchema(db, version, code), SchemaFit::kOurs) << "version " << version;
    // A step of no SQL only raises the version.
    if (version > 1 && *step.sql != '\0') {
      // A step that changes the columns must also stop the file from passing as the version
      // before, or a file whose version number lags behind its columns would be accepted.
      EXPECT_EQ(CheckSchema(db, version - 1, code), SchemaFit::kNotOurs);
    }
  }
  EXPECT_EQ(version, HistorySchemaVersion());
  sqlite3_close(db);
  // A column listed above the newest version would be made by no migration, and versions are
  // counted from 1, so both ends of the range are checked.
  for (const RoundColumn& column : RoundColumns()) {
    EXPECT_GE(column.sinceVersion, 1) << column.name;
    EXPECT_LE(column.sinceVersion, HistorySchemaVersion()) << column.name;
  }
}

TEST_F(HistoryStore, TwoInstancesWritingAtOnceLoseNoRound) {
  Fill(0, 1);  // both find the schema in place
  constexpr int kEach = 150;
  // The store is built inside the lambda, which runs after the fork, because an SQLite connection
  // must not be carried from one process into another. Append's bool is added up, so the result is
  // the number of rounds the store said it kept.
  const auto appendAll = [&](int first) {
    SqliteHistory store;
    int kept = 0;
    if (!store.Open(path)) return kept;
    for (int i = 0; i < kEach; ++i) kept += store.Append(SampleRound(first + i));
    return kept;
  };
  // The second instance is another process, as a second program would be.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the destructors of the objects it copied from the parent,
  // so the copied fixture does not clean up the folder the parent is still using. The exit status
  // is the child's only report.
  if (child == 0) ::_exit(appendAll(2000) == kEach ? 0 : 1);
  const int keptHere = appendAll(1000);
  int status = -1;
  ::waitpid(child, &status, 0);

  EXPECT_EQ(keptHere, kEach);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance lost rounds";
  const std::vector<RoundRecord> rounds = Stored(path);
  // One round from Fill and 150 from each of the two processes make 301.
  ASSERT_EQ(rounds.size(), 1u + 2 * kEach);
  int fromChild = 0;
  // The number of steps is 6 + i, so it tells who wrote a round: the child's begin at 2006, while
  // the parent's end at 1155.
  for (const RoundRecord& r : rounds) fromChild += r.steps >= 6 + 2000;
  EXPECT_EQ(fromChild, kEach);
}

TEST_F(HistoryStore, ALockHeldPastTheTimeoutStopsTheHistoryWithOneMessage) {
  Fill(0, 2);
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path, 100));
  {
    RawDb other(path);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and holds it until
    // the ROLLBACK. The store's append therefore waits out the short timeout given to Open and
    // fails.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(store.Append(SampleRound(2)));
    const std::string message = store.TakeMessage();
    EXPECT_NE(message.find("locked"), std::string::npos) << message;
    EXPECT_TRUE(store.TakeMessage().empty()) << "said once";
    EXPECT_FALSE(store.Available());
    other.Exec("ROLLBACK");
  }
  // The lock is gone by now, yet the store stays stopped: it takes no further round and says
  // nothing more. That leaves the two rounds from Fill.
  EXPECT_FALSE(store.Append(SampleRound(3)));
  EXPECT_TRUE(store.TakeMessage().empty());
  EXPECT_EQ(Stored(path).size(), 2u);
}

TEST_F(HistoryStore, AFileThatIsNoDatabaseIsKeptAsideUnchangedAndANewHistoryBegins) {
  const auto damage = [this] {
    fs::create_directories(fs::path(path).parent_path());
    // 5000 bytes of one letter have no SQLite header, so no part of the file can be recovered as a
    // database. Opening with trunc also replaces the healthy history when this runs a second time.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'Z');
  };
  damage();
  const std::string damaged = Bytes(path);
  std::string aside;
  {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path));
    aside = store.KeptAsidePath();
    EXPECT_NE(aside.find("history.sqlite3.corrupt-"), std::string::npos) << aside;
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
    EXPECT_TRUE(Bytes(aside) == damaged) << "kept unchanged";
    const std::string message = store.TakeMessage();
    EXPECT_NE(message.find("damaged: no round in it could be read"), std::string::npos) << message;
    EXPECT_NE(message.find(aside), std::string::npos);
    ASSERT_TRUE(store.Append(SampleRound(5)));
    // The new file starts empty, so the round just appended is the only one in it.
    EXPECT_EQ(Stored(path), std::vector<RoundRecord>{SampleRound(5)});
  }
  // Damaged again within the same second: the first one kept aside stays.
  damage();
  SqliteHistory again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_NE(again.KeptAsidePath(), aside);
  EXPECT_TRUE(Bytes(aside) == damaged) << "the first stays";
}

// A history of many rounds with one page of the table overwritten: the page
// that holds round `marked`.
class DamagedPage : public HistoryStore {
 protected:
  static constexpr int kRounds = 2000;

  // Builds the rounds to store and, later, the rounds to compare with, so both sides agree on
  // which one carries the marker. SQLite stores text as plain bytes, which lets the marker be
  // found by searching the file.
  static RoundRecord Round(int i, int marked) {
    RoundRecord r = SampleRound(i);
    if (i == marked) r.target = "marker-of-the-damaged-page";
    return r;
  }

  // Returns the rounds still readable after the damage, as a full scan of
  // the table before the damage finds them.
  void MakeWithDamageAt(int marked) {
    {
      SqliteHistory store;
      ASSERT_TRUE(store.Open(path));
      for (int i = 0; i < kRounds; ++i) ASSERT_TRUE(store.Append(Round(i, marked)));
    }
    // The store closed, so the WAL is folded into the file.
    const std::string bytes = Bytes(path);
    const std::size_t at = bytes.find("marker-of-the-damaged-page");
    ASSERT_NE(at, std::string::npos);
    // Rounds down to the start of the page, as pages lie at multiples of SQLite's default size of
    // 4096 bytes. A marker at byte 10000 gives 10000 / 4096 = 2 and so the page at 8192.
    const std::size_t page = at / 4096 * 4096;
    // Opening with both in and out keeps the contents; out alone would empty the file before the
    // write.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(page));
    // The first byte of a table page says which kind of page it is, and this value is none of the
    // kinds SQLite knows, so reading the page reports corruption.
    const std::string junk(4096, '\x5a');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    damaged = Bytes(path);
  }

  // Every kept round is one that was stored, in order, and the marked one
  // is not among them.
  void ExpectStoredRoundsAmong(const std::vector<RoundRecord>& kept, int marked) {
    // Walks through the stored rounds once and moves next on at each match, so next reaches the
    // end only if kept is a subsequence of them. Kept rounds 0, 1 and 5 match at i = 0, 1 and 5,
    // giving 3; a changed, repeated or misplaced round would stop the count early.
    std::size_t next = 0;
    for (int i = 0; i < kRounds && next < kept.size(); ++i) {
      if (kept[next] == Round(i, marked)) ++next;
    }
    EXPECT_EQ(next, kept.size()) << "kept rounds are stored rounds, in order";
    // Needed as well, because the walk above would accept the marked round: Round(i, marked)
    // builds it with its marker.
    for (const RoundRecord& r : kept) EXPECT_NE(r.target, "marker-of-the-damaged-page");
  }

  std::string damaged;
};

TEST_F(DamagedPage, InTheMiddleLosesOnlyItsRoundsAndIsRebuiltWithTheRest) {
  MakeWithDamageAt(kRounds / 2);
  // The window shows what can be read, and says how much could not.
  const HistoryRead read = ReadHistory(path);
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.damaged);
  const std::size_t readable = read.rounds.size();
  // The damage costs some rounds but fewer than a tenth: the count must lie above 1800 and below
  // 2000. With 1970 readable, the message would have to say that 30 rounds could not be read.
  EXPECT_GT(readable, kRounds * 9u / 10);
  EXPECT_LT(readable, static_cast<std::size_t>(kRounds));
  ExpectStoredRoundsAmong(read.rounds, kRounds / 2);
  const std::string lost = std::to_string(kRounds - readable) + " rounds could not";
  EXPECT_NE(read.message.find(std::to_string(readable) + " rounds could be read"),
            std::string::npos)
      << read.message;
  EXPECT_NE(read.message.find(lost), std::string::npos) << read.message;

  // Opening for appending does not read the rounds, so does not notice;
  // the rebuild the window asks for keeps every readable round.
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_TRUE(store.KeptAsidePath().empty());
  ASSERT_TRUE(store.RepairIfDamaged());
  EXPECT_TRUE(Bytes(store.KeptAsidePath()) == damaged) << "kept aside unchanged";
  const std::string message = store.TakeMessage();
  EXPECT_NE(message.find(std::to_string(readable) + " rounds could be read and were kept"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(std::to_string(kRounds - readable) + " rounds were lost"),
            std::string::npos)
      << message;
  ASSERT_TRUE(store.Append(SampleRound(kRounds)));
  // The rebuilt file must hold exactly what ReadHistory could show before the repair, plus the new
  // round, so reading and rebuilding recover the same rounds.
  std::vector<RoundRecord> expected = read.rounds;
  expected.push_back(SampleRound(kRounds));
  EXPECT_EQ(Stored(path), expected);
  EXPECT_FALSE(ReadHistory(path).damaged);
  EXPECT_TRUE(store.RepairIfDamaged()) << "a whole file is left alone";
  EXPECT_TRUE(store.TakeMessage().empty());
}

TEST_F(DamagedPage, WhereTheNextRoundGoesIsRebuiltAndTheRoundKept) {
  // The last round lies on the table's last page, which is the page the next insert has to touch.
  // Here Append itself meets the damage, rebuilds the file and still keeps its round, without a
  // call of RepairIfDamaged.
  MakeWithDamageAt(kRounds - 1);
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path));
  ASSERT_TRUE(store.Append(SampleRound(kRounds)));
  EXPECT_FALSE(store.KeptAsidePath().empty());
  EXPECT_TRUE(Bytes(store.KeptAsidePath()) == damaged);
  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_GT(rounds.size(), kRounds * 9u / 10);
  EXPECT_EQ(rounds.back(), SampleRound(kRounds));
  // The new round is taken off before the comparison, as round 2000 is not among the stored rounds
  // 0 to 1999.
  const std::vector<RoundRecord> kept(rounds.begin(), rounds.end() - 1);
  ExpectStoredRoundsAmong(kept, kRounds - 1);
  // The time index still lists the rounds of the lost page: they count.
  const std::string message = store.TakeMessage();
  EXPECT_NE(message.find(std::to_string(kept.size()) + " rounds could be read"), std::string::npos)
      << message;
  EXPECT_NE(message.find(std::to_string(kRounds - kept.size()) + " rounds were lost"),
            std::string::npos)
      << message;
}

// The history deleted, or another put in its place, while the store is
// open: the next round goes to the file now at the path.
struct ReplaceCase {
  const char* name;
  std::function<void(const std::string& path, const std::string& other)> replace;
  std::size_t roundsBefore;  // in the file at the path before the round
};

class ReplacedHistory : public HistoryStore, public ::testing::WithParamInterface<ReplaceCase> {};

// The round appended first makes sure that the store has really opened and written the old file
// before it is replaced.
TEST_P(ReplacedHistory, GetsTheNextRoundInTheFileNowAtThePath) {
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path));
  ASSERT_TRUE(store.Append(SampleRound(0)));
  const std::string other = (folder.Path() / "restored.sqlite3").string();
  {
    // Closed before the replacement, so that its three rounds are folded into the one file that
    // gets renamed.
    SqliteHistory restored;
    ASSERT_TRUE(restored.Open(other));
    for (int i = 100; i < 103; ++i) ASSERT_TRUE(restored.Append(SampleRound(i)));
  }
  GetParam().replace(path, other);

  // On a POSIX system an open file can still be written after its name is gone. A store that did
  // not look at the path again would report success for a round nobody could read.
  ASSERT_TRUE(store.Append(SampleRound(1))) << store.TakeMessage();
  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), GetParam().roundsBefore + 1);
  // Searched for instead of expected at the end: round 1 is earlier than rounds 100 to 102, so in
  // the replaced file it is read first.
  EXPECT_NE(std::find(rounds.begin(), rounds.end(), SampleRound(1)), rounds.end());
}

// Removing or replacing only the file leaves the open store's -wal and -shm files at the path, and
// these must not bring round 0 back: the counts allow 0 + 1, 0 + 1 and 3 + 1 rounds. Deleting the
// folder takes those files away too, but then the folder has to be made again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacedHistory,
    ::testing::Values(
        ReplaceCase{"Deleted",
                    [](const std::string& path, const std::string&) { fs::remove(path); }, 0},
        ReplaceCase{"FolderDeleted",
                    [](const std::string& path, const std::string&) {
                      fs::remove_all(fs::path(path).parent_path());
                    },
                    0},
        ReplaceCase{
            "ReplacedByAnother",
            [](const std::string& path, const std::string& other) { fs::rename(other, path); }, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A file set up at the history's path (or a path of its own) that is not a
// history this program may write, and what each of the two doors says.
struct HostileCase {
  const char* name;
  // The path comes by reference so that a case can point the test elsewhere, as the overlong one
  // does. Fill still writes to the fixture's own path, which is equal to this one until a case
  // changes it.
  std::function<void(HistoryStore& test, std::string& path)> make;
  const char* openSays;  // in the store's message
  const char* readSays;  // in the history window's message
};

class HostileFile : public HistoryStore, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFile, IsRefusedWithAMessageAndLeftAsItWasWithNothingBesideIt) {
  std::string at = path;
  GetParam().make(*this, at);
  // symlink_status looks at the name itself and follows no link. The overlong path is never
  // created, so the test notes whether there was anything at the path instead of requiring it.
  const bool present = fs::exists(fs::symlink_status(at));
  const bool regular = fs::is_regular_file(at);
  // Only a regular file is read: reading a FIFO would wait for a writer, and a folder has no bytes
  // to compare.
  const std::string before = regular ? Bytes(at) : std::string();

  SqliteHistory store;
  EXPECT_FALSE(store.Open(at));
  const std::string opened = store.TakeMessage();
  EXPECT_NE(opened.find(GetParam().openSays), std::string::npos) << opened;
  EXPECT_FALSE(store.Append(SampleRound(9)));

  const HistoryRead read = ReadHistory(at);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.rounds.empty());
  EXPECT_NE(read.message.find(GetParam().readSays), std::string::npos) << read.message;

  EXPECT_EQ(fs::exists(fs::symlink_status(at)), present);
  if (regular) {
    EXPECT_TRUE(Bytes(at) == before) << "bytes unchanged";
  }
  EXPECT_EQ(SideFiles(at), std::vector<std::string>{});
}

// Makes the folders above the file but not the file; SQLite creates a database file but not the
// folders that lead to it.
void MakeFolder(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFile,
    ::testing::Values(
        // A newer program's file in rollback-journal mode: switching it to
        // WAL would change its header.
        HostileCase{"NewerVersion",
                    [](HistoryStore& test, std::string& path) {
                      test.Fill(0, 3);
                      RawDb db(path);
                      db.Exec("PRAGMA journal_mode=DELETE");
                      db.Exec("PRAGMA user_version=99");
                    },
                    "a newer version of Nadavex made it", "newer version of Nadavex"},
        // The same in WAL mode: SQLite reads the version, and takes away
        // the files it made beside it on closing.
        HostileCase{"NewerVersionInWalMode",
                    [](HistoryStore& test, std::string& path) {
                      test.Fill(0, 3);
                      RawDb(path).Exec("PRAGMA user_version=99");
                    },
                    "a newer version of Nadavex made it", "newer version of Nadavex"},
        // rounds as a view over an endless recursive query.
        HostileCase{"RoundsIsAnEndlessView",
                    [](HistoryStore&, std::string& path) {
                      MakeFolder(path);
                      RawDb db(path);
                      db.Exec(
                          "CREATE VIEW rounds AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                          "SELECT x + 1 FROM n) SELECT x AS id, x AS finished_at_ms, 'pa' AS "
                          "target, 1.0 AS sa_hz, 1.0 AS target_hz, 1.0 AS start_hz, 1.0 AS "
                          "tuned_hz, 0.0 AS cents, 0 AS hit, 0 AS gave_up, 0 AS steps, 0 AS "
                          "duration_ms, 0 AS session_id, 1 AS round_in_session, 1 AS "
                          "instrument, 0 AS peeks FROM n");
                      // The view has the id and column names of a version 2 file, so names and
                      // version number alone would let it through. It has to be refused for being
                      // a view, before any row is asked for, since its rows never end.
                      db.Exec("PRAGMA user_version=2");
                    },
                    "not a Nadavex history", "not a Nadavex history"},
        HostileCase{"RoundsIsAVirtualTable",
                    [](HistoryStore&, std::string& path) {
                      MakeFolder(path);
                      RawDb db(path);
                      db.Exec(
                          "CREATE VIRTUAL TABLE rounds USING fts5(finished_at_ms, target, sa_hz,"
                          " target_hz, start_hz, tuned_hz, cents, hit, gave_up, steps,"
                          " duration_ms, session_id, round_in_session, instrument, peeks)");
                      // The names again match version 2, so it is the kind of table that has to
                      // give it away.
                      db.Exec("PRAGMA user_version=2");
                    },
                    "not a Nadavex history", "not a Nadavex history"},
        HostileCase{"AnotherProgramsRoundsTable",
                    [](HistoryStore&, std::string& path) {
                      MakeFolder(path);
                      RawDb db(path);
                      db.Exec("CREATE TABLE rounds (id INTEGER PRIMARY KEY, boxer TEXT)");
                      db.Exec("INSERT INTO rounds (boxer) VALUES ('Ali')");
                      // The table's name and the version number both fit; only the columns show
                      // that it belongs to another program.
                      db.Exec("PRAGMA user_version=2");
                    },
                    "not a Nadavex history", "not a Nadavex history"},
        HostileCase{"ATriggerOnRounds",
                    [](HistoryStore& test, std::string& path) {
                      test.Fill(0, 2);
                      RawDb db(path);
                      db.Exec("PRAGMA journal_mode=DELETE");
                      // The rest of this file is a genuine history. The trigger would join the
                      // table with itself three times on each insert, so with 2000 rounds one
                      // append would count 2000 * 2000 * 2000 = 8,000,000,000 combinations.
                      db.Exec(
                          "CREATE TRIGGER spin AFTER INSERT ON rounds BEGIN SELECT count(*) "
                          "FROM rounds a, rounds b, rounds c; END");
                    },
                    "not a Nadavex history", "not a Nadavex history"},
        HostileCase{"AnotherProgramsDatabase",
                    [](HistoryStore&, std::string& path) {
                      MakeFolder(path);
                      // The version stays at 0, as in a new file, so the table is the sign that
                      // this database is in use by something else and must not get the history's
                      // tables.
                      RawDb(path).Exec("CREATE TABLE notes (body TEXT)");
                    },
                    "not a Nadavex history", "not a Nadavex history"},
        // Opening a FIFO for reading would wait for a writer for ever.
        HostileCase{"Fifo",
                    [](HistoryStore&, std::string& path) {
                      MakeFolder(path);
                      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                    },
                    "it is not a regular file", "not a regular file"},
        HostileCase{"Folder",
                    [](HistoryStore&, std::string& path) { fs::create_directories(path); },
                    "it is not a regular file", "not a regular file"},
        // Said before any folder is made.
        HostileCase{"PathLongerThanSqliteAccepts",
                    [](HistoryStore& test, std::string& path) {
                      fs::path deep = test.folder.Path();
                      while (deep.string().size() < 600) deep /= std::string(100, 'd');
                      // The folders are left unmade, so this case has no file to compare and
                      // checks the messages and that nothing appears.
                      path = (deep / "history.sqlite3").string();
                    },
                    "longer than SQLite accepts", "longer than SQLite accepts"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryStore, AnOverlongPathMakesNoFolder) {
  fs::path deep = folder.Path() / "data";
  while (deep.string().size() < 600) deep /= std::string(100, 'd');
  SqliteHistory store;
  // The length has to be checked before the folders are made, or a refused path would leave a
  // chain of empty ones behind.
  EXPECT_FALSE(store.Open((deep / "history.sqlite3").string()));
  EXPECT_FALSE(fs::exists(folder.Path() / "data"));
}

TEST_F(HistoryStore, AcceptsTheLongestPathSqliteTakes) {
  // The longest path whose companions' names fit, and one more character.
  const std::string message = [] {
    // The limit is read from the store's own message, so the test follows it without a number of
    // its own. 5000 characters are meant only to be too many.
    SqliteHistory probe;
    probe.Open(std::string(5000, 'x'));
    return probe.TakeMessage();
  }();
  const std::size_t at = message.find("at most ");
  ASSERT_NE(at, std::string::npos) << message;
  // The 8 skips "at most ", and stoul stops at the first character that is no digit.
  const std::size_t longest = std::stoul(message.substr(at + 8));
  // Each pass adds a slash and 100 characters and runs only while more than 120 are left, so the
  // folders never go past the limit. At most 120 characters then remain for a slash and the file
  // name, which keeps that name within what common file systems allow.
  fs::path deep = folder.Path();
  while (deep.string().size() + 120 < longest) deep /= std::string(100, 'd');
  const std::string base = (deep / "h").string();
  const std::string fits = base + std::string(longest - base.size(), 'y');
  const std::string over = fits + "z";
  {
    SqliteHistory store;
    EXPECT_TRUE(store.Open(fits)) << store.TakeMessage();
    EXPECT_TRUE(store.Append(SampleRound(1)));
  }
  EXPECT_EQ(Stored(fits).size(), 1u);
  SqliteHistory store;
  EXPECT_FALSE(store.Open(over));
  EXPECT_NE(store.TakeMessage().find("longer than SQLite accepts"), std::string::npos);
}

// Runs `check` as a user that cannot write into root's folders when the
// tests run as root (whom no permission bit stops); returns its exit code.
int RunWithoutRootPowers(const std::function<int()>& check) {
  // Permissions already bind an ordinary user, so the check can run in this process. For root it
  // needs a child, because a process that has given up its user id cannot take it back.
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is changed first: once the user id is given up, the process no longer has the
    // right to change its group. 100 for a failure here and 101 for a child that did not exit
    // normally stay clear of the codes 1 to 9 that the check returns.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Gives the name expected after "belongs to" in the messages, or the number as text when the
// system has no entry for that user.
std::string OwnerName(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  const passwd* entry = ::getpwuid(info.st_uid);
  return entry == nullptr ? std::to_string(info.st_uid) : entry->pw_name;
}

// A history another user made (the file not writable, or its folder not),
// as after one run of the program as root.
struct ReadOnlyCase {
  const char* name;
  fs::perms folderMode;
  fs::perms fileMode;
  const char* says;  // which of the two is read-only
};

class ReadOnlyHistory : public HistoryStore, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyHistory, ShowsItsRoundsSaysWhichIsReadOnlyAndWhoseAndChangesNothing) {
  Fill(0, 4);
  const fs::path data = fs::path(path).parent_path();
  const std::string before = Bytes(path);
  // Reachable by anyone.
  const auto reachable = fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec;
  fs::permissions(folder.Path(), reachable);
  fs::permissions(folder.Path() / "data", reachable);
  fs::permissions(data, GetParam().folderMode);
  fs::permissions(path, GetParam().fileMode);
  const std::string owner =
      OwnerName(GetParam().says == std::string("the file") ? path : data.string());
  // A new history in a read-only folder cannot begin either.
  const bool folderReadOnly = GetParam().says == std::string("folder");
  const std::string fresh = (data / "other" / "history.sqlite3").string();

  // A gtest failure inside a forked child would not reach the parent, so each step returns a
  // number of its own and the value compared with 0 below shows which one failed.
  const int code = RunWithoutRootPowers([&] {
    SqliteHistory existing;
    if (existing.Open(path)) return 1;
    const std::string message = existing.TakeMessage();
    if (message.find(std::string(GetParam().says)) == std::string::npos) return 2;
    if (message.find("belongs to " + owner) == std::string::npos) return 3;
    if (existing.Append(SampleRound(9))) return 4;
    const HistoryRead read = ReadHistory(path);
    // Unlike the store, which refuses to open, reading has to succeed with all four rounds and put
    // the reason in its message.
    if (!read.ok || read.rounds.size() != 4) return 5;
    if (read.message.find(std::string(GetParam().says)) == std::string::npos) return 6;
    if (read.message.find("belongs to " + owner) == std::string::npos) return 7;
    if (!folderReadOnly) return 0;
    SqliteHistory missing;
    if (missing.Open(fresh)) return 8;
    if (missing.TakeMessage().find("its folder cannot be made") == std::string::npos) return 9;
    return 0;
  });
  EXPECT_EQ(code, 0);

  // The rights come back before the checks below, and the contents of a folder without write
  // permission could not be deleted afterwards either.
  fs::permissions(data, fs::perms::owner_all);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(Bytes(path) == before) << "file unchanged";
  EXPECT_EQ(SideFiles(path), std::vector<std::string>{});
  EXPECT_EQ(Stored(path).size(), 4u);
  EXPECT_FALSE(fs::exists(fs::path(fresh).parent_path()));
}

// Nobody may write, not even the owner, so the case also holds when the tests run as an ordinary
// user who owns the file.
constexpr fs::perms kReadable =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// The file is open to everyone here, so the folder alone stands in the way. That is enough to stop
// the store, since SQLite has to create its -wal and -shm files in that folder.
constexpr fs::perms kWritableByAll = fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::group_write |
                                     fs::perms::others_read | fs::perms::others_write;
// The folder can still be entered and listed; write permission is the one thing that is missing.
constexpr fs::perms kFolderReadOnly = fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kFolderOpen = fs::perms::all;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyHistory,
    ::testing::Values(ReadOnlyCase{"FileOfAnotherUser", kFolderOpen, kReadable, "the file"},
                      ReadOnlyCase{"ReadOnlyFolder", kFolderReadOnly, kWritableByAll, "folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryStore, ARefusedRoundIsSaidAsSuchNotAsAFileThatCannotBeOpened) {
  Fill(0, 2);
  { RawDb(path).Exec("CREATE UNIQUE INDEX one_round_a_note ON rounds (target)"); }
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path)) << store.TakeMessage();
  // Round 4 is "pa" like round 0, so the unique index rejects it, while rounds 0 and 1 differ and
  // let the index be made. The added index does not stop Open, so the failure appears first at the
  // insert.
  EXPECT_FALSE(store.Append(SampleRound(4)));
  const std::string message = store.TakeMessage();
  EXPECT_NE(message.find("refused the round"), std::string::npos) << message;
  EXPECT_EQ(message.find("cannot be opened"), std::string::npos) << message;
}

TEST_F(HistoryStore, AFullDiskStopsTheHistoryWithoutLosingAStoredRound) {
  Fill(0, 20);
  // A file-size limit stands in for a full disk: writes past it fail with
  // EFBIG (the signal it raises by default is ignored, as the program would).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  // By default this signal ends the process. When it is ignored, the write fails with an error
  // that SQLite can report.
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // The limit applies to each file by itself, so the -wal file may grow 8192 bytes beyond the
  // present size of the main file. The hard limit stays as it was, because an ordinary process
  // could not raise it again afterwards.
  const rlimit small{static_cast<rlim_t>(fs::file_size(path) + 8192), old.rlim_max};

  int kept = 0;
  std::string message;
  {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path));
    // Set only after Open, so that the failure falls on an append and not on opening the file.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The loop ends at the first append that fails, so kept counts the rounds the store said it
    // had stored.
    for (int i = 20; i < 2000 && store.Append(SampleRound(i)); ++i) ++kept;
    message = store.TakeMessage();
    EXPECT_FALSE(store.Available());
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_LT(kept, 1980);
  EXPECT_TRUE(message.find("full") != std::string::npos ||
              message.find("writing failed") != std::string::npos)
      << message;
  const std::vector<RoundRecord> rounds = Stored(path);
  // Each round reported as kept must be there, and the one that failed must not. With 50 kept,
  // that means 70 rounds, the last being SampleRound(69).
  ASSERT_EQ(rounds.size(), static_cast<std::size_t>(20 + kept));
  EXPECT_EQ(rounds.back(), SampleRound(20 + kept - 1));
}

struct PathCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string path;
};

class HistoryPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(HistoryPath, FollowsTheDataHomeOrItsDefault) {
  const auto& env = GetParam().environment;
  // The lookup answers an empty string for a name that is not in the map, so an unset and an empty
  // variable look the same to HistoryFilePath.
  EXPECT_EQ(HistoryFilePath([&](const char* name) {
              const auto found = env.find(name);
              return found == env.end() ? std::string() : found->second;
            }),
            GetParam().path);
}

// A relative XDG_DATA_HOME is passed over like an empty one, since the result would otherwise
// depend on the folder the program was started from. Without either variable there is no place for
// a history, and the path is empty.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryPath,
                         ::testing::Values(PathCase{"DataHome",
                                                    {{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}},
                                                    "/d/nadavex/history.sqlite3"},
                                           PathCase{"Unset",
                                                    {{"HOME", "/h"}},
                                                    "/h/.local/share/nadavex/history.sqlite3"},
                                           PathCase{"Empty",
                                                    {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
                                                    "/h/.local/share/nadavex/history.sqlite3"},
                                           PathCase{"Relative",
                                                    {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
                                                    "/h/.local/share/nadavex/history.sqlite3"},
                                           PathCase{"NoHome", {}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A history of many rows in each of its tables with one page of one table
// overwritten, the page that holds that table's marked row. The rebuild
// keeps every row it can read of every table: the damaged table loses only
// the rows of its damaged page, the others lose nothing.
class DamagedTable : public HistoryStore, public ::testing::WithParamInterface<const char*> {
 protected:
  static constexpr int kRows = 600;
  static constexpr const char* kMarker = "marker-of-the-damaged-page";
  // The loops over the tables use this list, while the parameters of the suite name the same
  // tables again, so a new table needs an entry in both and rows in MakeWithDamageIn.
  static constexpr const char* kTables[] = {"rounds", "naming_rounds", "varisai_reports"};

  // Every row of `table` as text, in the order of the ids. The ear test's
  // rounds are written afresh, numbered anew: theirs are left out.
  static std::vector<std::string> Rows(const std::string& file, const std::string& table) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), -1, &select,
                           nullptr) == SQLITE_OK) {
      // The loop ends at the first result that is not a row, an error included. Rows is therefore
      // used on files that can be read throughout: before the damage and after the rebuild.
      while (sqlite3_step(select) == SQLITE_ROW) {
        std::string row;
        // Starts at column 1 for "rounds" to skip its id, which the rebuild gives out anew. The
        // other tables must keep their ids, so there column 0 is compared too.
        for (int i = table == "rounds" ? 1 : 0; i < sqlite3_column_count(select); ++i) {
          const auto* text = sqlite3_column_text(select, i);
          // A NULL column comes back as a null pointer, which must not be added to a string.
          // Writing it as "NULL" also keeps it apart from empty text.
          row += (text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
          // Without a separator, the columns "1" and "23" would give the same text as "12" and
          // "3".
          row += '|';
        }
        rows.push_back(row);
      }
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return rows;
  }

  void MakeWithDamageIn(const std::string& table) {
    {
      SqliteHistory store;
      ASSERT_TRUE(store.Open(path));
      for (int i = 0; i < kRows; ++i) {
        RoundRecord r = SampleRound(i);
        // Only the table under test gets the marker, in its row 300, so the search through the
        // file's bytes leads to a page holding that table's data.
        if (table == "rounds" && i == kRows / 2) r.target = kMarker;
        ASSERT_TRUE(store.Append(r));
      }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // One transaction around the 1200 inserts commits once instead of after each row.
    std::string sql = "BEGIN;";
    for (int i = 0; i < kRows; ++i) {
      const std::string at = std::to_string(1700000000000LL + i);
      const bool marked = i == kRows / 2;
      sql +=
          "INSERT INTO naming_rounds (answered_at_ms, raga, played, answered, answer_ms,"
          " replays) VALUES (" +
          at + ", '" + (marked && table == "naming_rounds" ? kMarker : "Mohanam") +
          "', 'sa:0:0:1/1 ri:2:0:9/8', 'sa:0:0:1/1 ga:4:0:5/4', " + std::to_string(900 + i) +
          ", 1);";
      // Every second row has no median pitch, so the rebuild has to carry a NULL over as a NULL
      // and not as a zero.
      sql +=
          "INSERT INTO varisai_reports (finished_at_ms, exercise, raga, speed, bpm, sa_hz,"
          " pitch_tolerance_cents, timing_tolerance_ms, score, median_abs_pitch_cents,"
          " median_abs_timing_ms, swaras, missed, held, worst) VALUES (" +
          at + ", '" + (marked && table == "varisai_reports" ? kMarker : "sarali-1") +
          "', 'Mayamalavagowla', 2, 60.5, 146.8, 15, 60, 0.75, " + (i % 2 == 0 ? "12.5" : "NULL") +
          ", 30, 32, 1, 2, 'ri was flat');";
    }
    sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing folds the log into the main file, where the marker is searched for next. A close
    // that did not succeed would leave the rows elsewhere.
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    // Taken after the rows are complete and before the page is overwritten; these lists are what
    // the rebuilt tables are measured against.
    for (const char* t : kTables) before[t] = Rows(path, t);

    const std::string bytes = Bytes(path);
    const std::size_t at = bytes.find(kMarker);
    ASSERT_NE(at, std::string::npos);
    const std::size_t page = at / 4096 * 4096;
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(page));
    const std::string junk(4096, '\x5a');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }

  // Holds the rows of each table by its name, as they were before the damage.
  std::map<std::string, std::vector<std::string>> before;
};

TEST_P(DamagedTable, IsRebuiltWithEveryReadableRowOfEveryTable) {
  const std::string damagedTable = GetParam();
  MakeWithDamageIn(damagedTable);
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path));
  // The call must find damage in whichever table has it, though a reader of the ear test's rounds
  // would not touch the other two.
  ASSERT_TRUE(store.RepairIfDamaged());
  EXPECT_FALSE(store.KeptAsidePath().empty()) << "the damage was found and the file rebuilt";
  for (const char* table : kTables) {
    const std::vector<std::string> after = Rows(path, table);
    const std::vector<std::string>& stored = before[table];
    // A page belongs to one table only, so the tables that were not hit have to come through row
    // for row.
    if (table != damagedTable) {
      EXPECT_EQ(after, stored) << table << " is kept whole";
      continue;
    }
    // More than 480 of the 600 rows must survive, and fewer than 600, which shows that the page
    // was really lost.
    EXPECT_GT(after.size(), stored.size() * 8 / 10) << table;
    EXPECT_LT(after.size(), stored.size()) << table;
    // Moves on at each match while going through the stored rows, so next reaches the end only if
    // the kept rows are stored ones, unchanged and in their old order.
    std::size_t next = 0;
    for (const std::string& row : stored) {
      if (next < after.size() && after[next] == row) ++next;
    }
    EXPECT_EQ(next, after.size()) << table << ": the kept rows are stored rows, in order";
    // The marked row lay on the overwritten page, so finding it would mean that some other page
    // had been hit.
    for (const std::string& row : after) EXPECT_EQ(row.find(kMarker), std::string::npos);
  }
  EXPECT_TRUE(store.RepairIfDamaged()) << "the rebuilt file is whole";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable,
                         ::testing::Values("rounds", "naming_rounds", "varisai_reports"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace nadavex
