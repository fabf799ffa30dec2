/*
 * Chooses where save dialogs open and states which files a save may not touch. AskForFileToSave
 * takes the remembered folder from the settings, lets StartFolder pick the first usable candidate,
 * and stores the folder of the chosen file for next time. The program's own folder is excluded at
 * both ends, and UserFileRules carries the same folder to the code that writes.
 */
#include "ui/user_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "core/program_folder.h"
#include "practice/history/history_path.h"
#include "ui/program_settings.h"

namespace nadavex {
namespace {

QString SettingsKey(UserFileKind kind) {
  return kind == UserFileKind::kTake ? QStringLiteral("folders/take")
                                     : QStringLiteral("folders/historyCsv");
}

QSettings Settings() {
  return ProgramSettings();
}

// The program's folder as start-up found it; the current directory, which
// start-up made it, when /proc cannot tell.
QString OwnFolder() {
  // The reason is dropped: an empty folder is the signal to fall back.
  std::string error;
  const std::string folder = ProgramFolder(&error);
  return folder.empty() ? QDir::currentPath() : QString::fromStdString(folder);
}

bool IsProgramFolder(const QString& folder, const QString& programFolder) {
  return files::SameObject(folder.toStdString(), programFolder.toStdString());
}

}  // namespace

QString StartFolder(const QStringList& candidates, const QString& programFolder) {
  for (const QString& folder : candidates) {
    // A relative path would depend on the current directory, and a remembered folder may have been
    // deleted since.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) continue;
    if (IsProgramFolder(folder, programFolder)) continue;
    return QDir::cleanPath(folder);
  }
  return QDir::tempPath();
}

QStringList StartFolderCandidates(UserFileKind kind, const QString& remembered) {
  const auto preferred = kind == UserFileKind::kTake ? QStandardPaths::MusicLocation
                                                     : QStandardPaths::DocumentsLocation;
  return {remembered, QStandardPaths::writableLocation(preferred), QDir::homePath()};
}

QString AskForFileToSave(QWidget* parent, UserFileKind kind, const QString& caption,
                         const QString& suggestedName, const QString& filter) {
  QSettings settings = Settings();
  const QString programFolder = OwnFolder();
  const QString remembered = settings.value(SettingsKey(kind)).toString();
  const QString folder = StartFolder(StartFolderCandidates(kind, remembered), programFolder);
  // With no suggested name the dialog gets the bare folder and opens there.
  const QString start = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
  QString path = QFileDialog::getSaveFileName(parent, caption, start, filter);
  if (path.isEmpty()) return {};
  const QString chosen = QFileInfo(path).absolutePath();
  // A choice inside the program's folder is still returned to the caller, but is not remembered.
  if (!IsProgramFolder(chosen, programFolder)) settings.setValue(SettingsKey(kind), chosen);
  return path;
}

files::UserFileRules UserFileRules() {
  files::UserFileRules rules;
  rules.own.folder = OwnFolder().toStdString();
  // With no history path there is nothing to protect. Otherwise the list holds the database itself
  // and the side files SQLite keeps beside it.
  if (const std::string history = HistoryFilePath(); !history.empty()) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      rules.own.readFiles.push_back(history + suffix);
    }
  }
  rules.write.otherObjects = files::OtherObjects::kRefuse;
  return rules;
}

}  // namespace nadavex
