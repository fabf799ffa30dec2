#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "history_path.h"
#include "history_schema.h"
#include "sqlite_history.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

RoundRecord SampleRound(int i) {
  RoundRecord r;
  r.finishedAtMs = 1'760'000'000'000 + i * 1000;
  r.sessionId = 1'760'000'000'000;
  r.roundInSession = i % 10 + 1;
  r.target = i % 2 == 0 ? "pa" : "ga";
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

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plain connection for setting a file up as an older program would.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
};

std::vector<RoundRecord> Stored(const std::string& path) {
  HistoryRead read = ReadHistory(path);
  EXPECT_TRUE(read.ok) << read.message;
  return read.rounds;
}

class HistoryStore : public ::testing::Test {
 protected:
  // Appends rounds first..last-1 through a fresh store and closes it.
  void Fill(int first, int last) {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path)) << store.TakeMessage();
    for (int i = first; i < last; ++i) ASSERT_TRUE(store.Append(SampleRound(i)));
  }

  testing::TempFolder folder;
  std::string path = (folder.Path() / "data" / "nadavex" / "history.sqlite3").string();
};

TEST_F(HistoryStore, IsCreatedInAPrivateFolderAndKeepsEveryFieldOfARound) {
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path)) << store.TakeMessage();
  EXPECT_TRUE(store.TakeMessage().empty());
  for (const fs::path& made : {folder.Path() / "data", folder.Path() / "data" / "nadavex"}) {
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
  ASSERT_TRUE(store.Append(SampleRound(0)));
  ASSERT_TRUE(store.Append(SampleRound(1)));

  // A second, read-only connection sees both rounds while the writer is open.
  EXPECT_EQ(Stored(path), (std::vector<RoundRecord>{SampleRound(0), SampleRound(1)}));
  EXPECT_TRUE(fs::exists(path + "-wal")) << "WAL mode";
}

TEST_F(HistoryStore, ReadsRoundsInTheOrderOfTimeWhateverTheOrderTheyWereKept) {
  // Two instances can finish rounds in one order and commit them in the other.
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path));
  for (int i : {3, 1, 2, 0}) ASSERT_TRUE(store.Append(SampleRound(i)));
  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rounds[static_cast<std::size_t>(i)], SampleRound(i));
}

TEST_F(HistoryStore, ReadingAMissingHistoryCreatesNothing) {
  const HistoryRead read = ReadHistory(path);
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.rounds.empty());
  EXPECT_FALSE(fs::exists(folder.Path() / "data"));
}

TEST_F(HistoryStore, MigratesAnOlderSchemaKeepingItsRounds) {
  fs::create_directories(fs::path(path).parent_path());
  {
    RawDb old(path);
    ASSERT_EQ(old.Exec(HistoryMigrations()[0].sql), SQLITE_OK);
    ASSERT_EQ(old.Exec("PRAGMA user_version=1"), SQLITE_OK);
    ASSERT_EQ(old.Exec("INSERT INTO rounds (finished_at_ms, target, sa_hz, target_hz, start_hz,"
                       " tuned_hz, cents, hit, gave_up, steps, duration_ms) VALUES"
                       " (1000, 'ma', 164.8, 219.7333, 230, 219.5, -1.9, 1, 0, 7, 30000),"
                       " (2000, 'Sa', 130.8, 261.6, 250, 255, -44.2, 0, 1, 3, 9000)"),
              SQLITE_OK);
  }
  Fill(0, 1);

  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), 3u);
  EXPECT_EQ(rounds[0].target, "ma");
  EXPECT_EQ(rounds[0].cents, -1.9);
  EXPECT_TRUE(rounds[0].hit);
  EXPECT_EQ(rounds[0].steps, 7);
  EXPECT_EQ(rounds[0].instrument, 1);
  EXPECT_EQ(rounds[0].peeks, 0);
  EXPECT_EQ(rounds[0].sessionId, 1000);
  EXPECT_TRUE(rounds[1].gaveUp);
  EXPECT_EQ(rounds[2], SampleRound(0));
}

TEST_F(HistoryStore, LeavesAFileFromANewerVersionUntouched) {
  Fill(0, 3);
  { RawDb(path).Exec("PRAGMA user_version=99"); }
  const std::string before = Bytes(path);

  SqliteHistory store;
  EXPECT_FALSE(store.Open(path));
  EXPECT_NE(store.TakeMessage().find("newer version"), std::string::npos);
  EXPECT_FALSE(store.Append(SampleRound(9)));
  EXPECT_TRUE(Bytes(path) == before) << "file unchanged";
}

TEST_F(HistoryStore, TwoInstancesWritingAtOnceLoseNoRound) {
  Fill(0, 1);  // both find the schema in place
  constexpr int kEach = 150;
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
  if (child == 0) ::_exit(appendAll(2000) == kEach ? 0 : 1);
  const int keptHere = appendAll(1000);
  int status = -1;
  ::waitpid(child, &status, 0);

  EXPECT_EQ(keptHere, kEach);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance lost rounds";
  const std::vector<RoundRecord> rounds = Stored(path);
  ASSERT_EQ(rounds.size(), 1u + 2 * kEach);
  int fromChild = 0;
  for (const RoundRecord& r : rounds) fromChild += r.steps >= 6 + 2000;
  EXPECT_EQ(fromChild, kEach);
}

TEST_F(HistoryStore, ALockHeldPastTheTimeoutStopsTheHistoryWithOneMessage) {
  Fill(0, 2);
  SqliteHistory store;
  ASSERT_TRUE(store.Open(path, 100));
  {
    RawDb other(path);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(store.Append(SampleRound(2)));
    const std::string message = store.TakeMessage();
    EXPECT_NE(message.find("locked"), std::string::npos) << message;
    EXPECT_TRUE(store.TakeMessage().empty()) << "said once";
    EXPECT_FALSE(store.Available());
    other.Exec("ROLLBACK");
  }
  EXPECT_FALSE(store.Append(SampleRound(3)));
  EXPECT_TRUE(store.TakeMessage().empty());
  EXPECT_EQ(Stored(path).size(), 2u);
}

// A file that is no database, and one whose pages were overwritten.
struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> damage;
};

class DamagedHistory : public HistoryStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedHistory, IsKeptAsideUnchangedAndANewHistoryBegins) {
  GetParam().damage(path);
  const std::string damaged = Bytes(path);
  ASSERT_FALSE(damaged.empty());

  std::string aside;
  {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path));
    aside = store.KeptAsidePath();
    EXPECT_NE(aside.find("history.sqlite3.corrupt-"), std::string::npos) << aside;
    EXPECT_TRUE(Bytes(aside) == damaged) << "kept unchanged";
    const std::string message = store.TakeMessage();
    EXPECT_NE(message.find("damaged"), std::string::npos);
    EXPECT_NE(message.find(aside), std::string::npos);
    ASSERT_TRUE(store.Append(SampleRound(5)));
    EXPECT_EQ(Stored(path), std::vector<RoundRecord>{SampleRound(5)});
  }

  // Damaged again within the same second: the first one kept aside stays.
  GetParam().damage(path);
  SqliteHistory again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_NE(again.KeptAsidePath(), aside);
  EXPECT_TRUE(Bytes(aside) == damaged) << "the first stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHistory,
    ::testing::Values(DamageCase{"NotADatabase",
                                 [](const std::string& path) {
                                   fs::create_directories(fs::path(path).parent_path());
                                   std::ofstream(path, std::ios::binary | std::ios::trunc)
                                       << std::string(5000, 'Z');
                                   fs::remove(path + "-wal");
                                   fs::remove(path + "-shm");
                                 }},
                      DamageCase{"PagesOverwritten",
                                 [](const std::string& path) {
                                   {
                                     SqliteHistory store;
                                     store.Open(path);
                                     for (int i = 0; i < 300; ++i) store.Append(SampleRound(i));
                                   }
                                   // The stores closed, so the WAL is folded into the file.
                                   std::fstream file(
                                       path, std::ios::binary | std::ios::in | std::ios::out);
                                   file.seekp(4096);
                                   const std::string junk(8192, '\x5a');
                                   file.write(junk.data(),
                                              static_cast<std::streamsize>(junk.size()));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs `check` as a user that cannot write into root's folders when the
// tests run as root (whom no permission bit stops); returns its exit code.
int RunWithoutRootPowers(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(HistoryStore, InAReadOnlyFolderSaysSoAndChangesNothing) {
  Fill(0, 4);
  const fs::path data = fs::path(path).parent_path();
  const std::string before = Bytes(path);
  // Reachable by anyone, writable by no one but root.
  fs::permissions(folder.Path(),
                  fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(folder.Path() / "data",
                  fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                            fs::perms::group_read);
  const std::string fresh = (folder.Path() / "data" / "other" / "history.sqlite3").string();

  const int code = RunWithoutRootPowers([&] {
    SqliteHistory existing;
    if (existing.Open(path)) return 1;
    const std::string message = existing.TakeMessage();
    if (message.find("read-only") == std::string::npos) return 2;
    if (existing.Append(SampleRound(9))) return 3;
    SqliteHistory missing;
    if (missing.Open(fresh)) return 4;
    if (missing.TakeMessage().empty()) return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);

  fs::permissions(data, fs::perms::owner_all);
  EXPECT_TRUE(Bytes(path) == before) << "file unchanged";
  EXPECT_EQ(Stored(path).size(), 4u);
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(HistoryStore, AFullDiskStopsTheHistoryWithoutLosingAStoredRound) {
  Fill(0, 20);
  // A file-size limit stands in for a full disk: writes past it fail with
  // EFBIG (the signal it raises by default is ignored, as the program would).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const rlimit small{static_cast<rlim_t>(fs::file_size(path) + 8192), old.rlim_max};

  int kept = 0;
  std::string message;
  {
    SqliteHistory store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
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
  EXPECT_EQ(HistoryFilePath([&](const char* name) {
              const auto found = env.find(name);
              return found == env.end() ? std::string() : found->second;
            }),
            GetParam().path);
}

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

}  // namespace
}  // namespace nadavex
