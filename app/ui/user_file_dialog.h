#pragma once

#include <QString>
#include <QStringList>

#include "files/write_whole_file.h"

class QWidget;

namespace nadavex {

// The kinds of file the user saves from the windows; each remembers its own
// last folder.
enum class UserFileKind { kTake, kHistoryCsv };

// The folder a save dialog opens in: the first of `candidates` that is a
// folder now and is not `programFolder` under any name (compared by device
// and inode), so a dialog never opens among the program's own files, which
// start-up makes the current directory. The temporary folder when none is.
QString StartFolder(const QStringList& candidates, const QString& programFolder);

// Where a dialog for `kind` looks first: `remembered` (the last folder used),
// then the user's Music folder for takes or Documents for the CSV, then home.
QStringList StartFolderCandidates(UserFileKind kind, const QString& remembered);

// Asks for a file to save, opening in the start folder with `suggestedName`
// (may be empty) filled in, and remembers the folder chosen for next time.
// Empty when the user cancels.
QString AskForFileToSave(QWidget* parent, UserFileKind kind, const QString& caption,
                         const QString& suggestedName, const QString& filter);

// How the windows write a file the user named: never in the program's
// folder nor over any of its files or its history, and never over a FIFO,
// device or socket (refused with a message, so the window cannot block).
files::UserFileRules UserFileRules();

}  // namespace nadavex
