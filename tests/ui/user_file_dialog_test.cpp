// Save take... and Export CSV...: where their dialogs open (never the
// program's folder, which start-up makes the current directory) and what
// the windows refuse to write (the program's folder, a FIFO) without
// blocking. The dialog itself is not opened: the folder it is given is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QString>
#include <filesystem>
#include <memory>

#include "fake_sing_devices.h"
#include "temp_folder.h"
#include "ui/history_window.h"
#include "ui/sing_along_window.h"
#include "ui/user_file_dialog.h"
#include "window_controls.h"

namespace nadavex {
namespace {

using testing::TempFolder;

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// The running test binary's folder stands in for the program's folder. Qt needs the application
// object to exist for this call, so it is asked inside the tests rather than kept in a global.
QString TestProgramFolder() {
  return QCoreApplication::applicationDirPath();
}

// Each case gives StartFolder an ordered list and the folder to avoid. For {program, music, home}
// the first entry exists but is the avoided one, so the answer is music, not home.
TEST(SaveDialogStart, IsTheFirstUsableFolderAndNeverTheProgramsFolder) {
  TempFolder dir;
  std::filesystem::create_directories(dir.Path() / "Music");
  std::filesystem::create_directories(dir.Path() / "program");
  // The link gives the avoided folder a second path, so comparing path strings alone would let
  // alias through.
  std::filesystem::create_directory_symlink(dir.Path() / "program", dir.Path() / "alias");
  const QString program = Q(dir.Path() / "program");
  const QString music = Q(dir.Path() / "Music");
  const QString home = Q(dir.Path());
  struct Case {
    const char* name;
    QStringList candidates;
    QString expected;
  };
  // The last case leaves no candidate standing, and the answer is then the system's temporary
  // folder instead of an empty string.
  const Case cases[] = {
      {"the last folder used", {music, home}, music},
      {"the last folder gone", {Q(dir.Path() / "gone"), music, home}, music},
      {"no last folder", {QString(), music, home}, music},
      {"the program's folder remembered", {program, music, home}, music},
      {"the program's folder by another name", {Q(dir.Path() / "alias"), home}, home},
      {"a relative name (the current folder)", {QStringLiteral("."), home}, home},
      {"nothing usable", {program, QString()}, QDir::tempPath()},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(StartFolder(k.candidates, program), k.expected) << k.name;
  }
}

// With the program's folder current, as start-up leaves it, the dialogs
// open in the user's Music and Documents folders, else at home.
TEST(SaveDialogStart, OpensInMusicForTakesAndDocumentsForTheCsv) {
  TempFolder home;
  // qgetenv gives a null array for an unset variable, which the restoring code below tells apart
  // from one set to nothing.
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.Path().string().c_str());
  // The desktop's user-dirs.dirs, read from this folder, can place Music and Documents elsewhere.
  // Pointing it at a folder that does not exist keeps the tester's own settings out.
  qputenv("XDG_CONFIG_HOME", (home.Path() / ".config").string().c_str());
  testing::CurrentDirectory inProgramFolder(TestProgramFolder().toStdString());

  const auto startOf = [](UserFileKind kind) {
    return StartFolder(StartFolderCandidates(kind, QString()), TestProgramFolder());
  };
  // Neither subfolder exists yet, so both kinds fall back to home. Creating them between the two
  // pairs of checks shows that existence is looked up on every call.
  EXPECT_EQ(startOf(UserFileKind::kTake), Q(home.Path()));
  EXPECT_EQ(startOf(UserFileKind::kHistoryCsv), Q(home.Path()));
  std::filesystem::create_directory(home.Path() / "Music");
  std::filesystem::create_directory(home.Path() / "Documents");
  EXPECT_EQ(startOf(UserFileKind::kTake), Q(home.Path() / "Music"));
  EXPECT_EQ(startOf(UserFileKind::kHistoryCsv), Q(home.Path() / "Documents"));
  // The program's folder, remembered from an older run, is passed over.
  EXPECT_EQ(StartFolder(StartFolderCandidates(UserFileKind::kTake, TestProgramFolder()),
                        TestProgramFolder()),
            Q(home.Path() / "Music"));

  // The checks above are EXPECTs, which carry on after a failure, so the environment is put back
  // for later tests even then.
  qputenv("HOME", oldHome);
  if (oldConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
}

TEST(WindowsUserFiles, RefuseTheProgramsFolderAndAFifoWithAMessage) {
  testing::FakeCapture capture;
  testing::FakeOutput output;
  testing::FakeDeviceCatalogue devices;
  // The factories may return null because no take is started here. The refusals below therefore
  // concern the path alone, with nothing recorded.
  SingAlongWindow sing(SingAlongParts{capture,
                                      output,
                                      [] { return std::unique_ptr<sing::PitchDetector>(); },
                                      [](double) { return std::unique_ptr<sing::DroneSource>(); },
                                      [] {},
                                      devices,
                                      QString(),
                                      {}});
  HistoryWindow history;
  history.showRounds({RoundRecord{}});

  TempFolder dir;
  // Opening a FIFO for writing waits for a reader, and none exists here, so a plain open would
  // hang the test. Mode 0600 lets the owner write, which rules out permissions as the ground for
  // refusal.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const QString ownTake = TestProgramFolder() + QStringLiteral("/refused-take.wav");
  const QString ownCsv = TestProgramFolder() + QStringLiteral("/refused-history.csv");
  const QString fifo = Q(dir.File("fifo"));

  EXPECT_FALSE(sing.saveTakeTo(ownTake));
  EXPECT_TRUE(Label(sing, "lblStatus")
                  ->text()
                  .startsWith(QStringLiteral("The take could not be saved: refusing to write ") +
                              ownTake + QStringLiteral(": it is in the program's own folder ")))
      << Label(sing, "lblStatus")->text().toStdString();
  EXPECT_FALSE(sing.saveTakeTo(fifo));
  EXPECT_EQ(Label(sing, "lblStatus")->text(),
            QStringLiteral("The take could not be saved: cannot write ") + fifo +
                QStringLiteral(": it is a FIFO, not a regular file"));

  QString error;
  EXPECT_FALSE(history.exportCsv(ownCsv, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("refusing to write ") + ownCsv))
      << error.toStdString();
  // The same error string is passed again, so the exact comparison also shows that the new message
  // replaces the old one.
  EXPECT_FALSE(history.exportCsv(fifo, &error));
  EXPECT_EQ(error, QStringLiteral("cannot write ") + fifo +
                       QStringLiteral(": it is a FIFO, not a regular file"));

  // A false return does not prove that nothing was written, so the disk is checked too.
  EXPECT_FALSE(QFileInfo::exists(ownTake));
  EXPECT_FALSE(QFileInfo::exists(ownCsv));
  struct stat st {};
  // lstat examines the entry without opening it, so it cannot block. A FIFO replaced by a regular
  // file of the same name would fail the next check.
  ASSERT_EQ(::lstat(dir.File("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The FIFO must be the sole entry, so a temporary file left beside it would also fail.
  EXPECT_EQ(testing::ListFolder(dir.Path()), "fifo");
}

}  // namespace
}  // namespace nadavex
