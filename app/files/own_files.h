#pragma once

#include <string>
#include <vector>

#include "files/file_target.h"

namespace nadavex::files {

// The files a program must never overwrite with one the user names: its
// folder, which holds the program, its library and its data files (a file
// written there would break the installation), and any other file it reads.
struct OwnFiles {
  std::string folder;                  // none when empty
  std::vector<std::string> readFiles;  // wherever they are
  std::string owner = "the program";   // who they belong to, in messages
};

// Empty when `target` may be written; else why not ("refusing to write
// NAME: ..."). Objects are compared by device and inode, so no name reaches
// one of them: not a symbolic link, not a hard link elsewhere, not standard
// output redirected onto it, not the folder under another name.
std::string OwnFileRefusal(const FileTarget& target, const OwnFiles& own);

// Whether two paths name the same object now (both exist).
bool SameObject(const std::string& a, const std::string& b);

}  // namespace nadavex::files
