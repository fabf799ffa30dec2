// libasound, SQLite and libsamplerate are opened at the program's first call into them:
// this test program links neither, only the program's forwarders.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <samplerate.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "playback/dl/system_library_on_demand.h"

namespace nadavex {
namespace {

bool Mapped(const std::string& soname) {
  std::ifstream maps("/proc/self/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("/" + soname) != std::string::npos;
}

std::vector<std::string> alsaMessages;

// NOLINTNEXTLINE(cert-dcl50-cpp): the library's handler type is variadic.
void KeepMessage(const char*, int, const char*, int, const char* format, ...) {
  alsaMessages.emplace_back(format);
}

// One test for the whole order, since a library once opened stays open.
TEST(LibraryOnDemand, LibasoundOpensAtTheFirstCallAndGetsTheHandlerSetBefore) {
  ASSERT_FALSE(Mapped("libasound.so.2")) << "linked to the test program after all";
  // Setting the error handler, as every start does, opens nothing.
  EXPECT_EQ(snd_lib_error_set_handler(&KeepMessage), 0);
  EXPECT_FALSE(Mapped("libasound.so.2"));

  snd_pcm_t* pcm = nullptr;
  EXPECT_LT(snd_pcm_open(&pcm, "nadavex_no_such_device", SND_PCM_STREAM_PLAYBACK, 0), 0);
  EXPECT_TRUE(Mapped("libasound.so.2"));
  // The library reported the unknown device to the handler set before it
  // was open.
  EXPECT_FALSE(alsaMessages.empty());
  EXPECT_STREQ(snd_strerror(-ENOENT), "No such file or directory");
}

TEST(LibraryOnDemand, SqliteOpensAtTheFirstCall) {
  ASSERT_FALSE(Mapped("libsqlite3.so.0")) << "linked to the test program after all";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_TRUE(Mapped("libsqlite3.so.0"));
  // The variadic on/off options reach the library with their arguments.
  int state = -1;
  EXPECT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &state), SQLITE_OK);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_close_v2(db), SQLITE_OK);
}

TEST(LibraryOnDemand, LibsamplerateOpensAtTheFirstCall) {
  ASSERT_FALSE(Mapped("libsamplerate.so.0")) << "linked to the test program after all";
  int error = -1;
  SRC_STATE* state = src_new(SRC_SINC_FASTEST, 1, &error);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(Mapped("libsamplerate.so.0"));
  EXPECT_EQ(src_delete(state), nullptr);
}

TEST(LibraryOnDemand, ALibraryThatCannotBeOpenedHasNoFunctions) {
  SystemLibraryOnDemand missing("libnadavex-no-such-library.so.0");
  EXPECT_EQ(missing.Function("snd_pcm_open", nullptr), nullptr);
  EXPECT_FALSE(missing.IsOpen());
}

TEST(LibraryOnDemand, TheForwarderItselfIsNeverTheAnswer) {
  SystemLibraryOnDemand alsa("libasound.so.2");
  void* open = alsa.Function("snd_pcm_open", nullptr);
  ASSERT_NE(open, nullptr);
  EXPECT_NE(open, reinterpret_cast<void*>(&snd_pcm_open));
  EXPECT_EQ(alsa.Function("snd_pcm_open", open), nullptr);
}

}  // namespace
}  // namespace nadavex
