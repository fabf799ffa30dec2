#pragma once

#include <sys/types.h>

#include <string>

#include "music/outcome.h"

namespace nadavex {

// What the history can learn of its file without SQLite, before anything
// could change it.

// Whether SQLite can take this path (it and its companions' names must fit
// in SQLite's longest path); refused with the reason when it cannot.
music::Outcome<void> CheckPathLength(const std::string& path);

// Whether something is at `path` (after symbolic links) that is not a
// regular file: a FIFO, a device, a socket or a folder. Never opens it.
bool IsPresentButNotRegular(const std::string& path);

// Whether the history can be written (a missing file needs only the
// folder); refused with why not, though it may be read: "the file is
// read-only; it belongs to root" or "its folder /x is read-only; it belongs
// to root".
music::Outcome<void> CheckWritable(const std::string& path);

// The database header's facts, read with a plain non-blocking read.
struct HistoryHeader {
  bool empty = false;     // a file of no bytes: SQLite makes it a new database
  bool database = false;  // starts with the SQLite header
  bool wal = false;       // in WAL mode: the header's version may be old
  int userVersion = 0;
};
// False when the file cannot be read at all.
bool ReadHistoryHeader(const std::string& path, HistoryHeader& header);

// The file now at `path`, to tell it from one put in its place.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool IdentityOf(const std::string& path, FileIdentity& identity);

std::string FolderOf(const std::string& path);

}  // namespace nadavex
