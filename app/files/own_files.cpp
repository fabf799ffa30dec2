/*
 * Decides whether writing to a target would overwrite something the program depends on. The checks
 * go from the listed files, to the folder the target lies in, to the entries of the program's own
 * folder; the first match supplies the reason, and an empty answer means that none matched.
 * Objects are identified through stat, which follows links, so the spelling of a name does not
 * matter.
 */
#include "files/own_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace nadavex::files {
namespace {

// An inode number is unique only within its device, so both must match.
bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A target that does not exist holds only default zeros in these fields, so it is ruled out first.
bool IsTarget(const struct stat& st, const FileTarget& target) {
  return target.exists && st.st_dev == target.device && st.st_ino == target.inode;
}

// The entry of `folder` that is the target's object (the name itself, a
// hard link or a link to it), or empty.
std::string FolderEntryThatIs(const std::string& folder, const FileTarget& target) {
  struct CloseFolder {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, CloseFolder> dir(::opendir(folder.c_str()));
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder;
    if (!path.ends_with('/')) path += '/';
    path += name;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && IsTarget(st, target)) return path;
  }
  return {};
}

}  // namespace

bool SameObject(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && Same(first, second);
}

std::string OwnFileRefusal(const FileTarget& target, const OwnFiles& own) {
  const std::string refused = "refusing to write " + target.given + ": ";
  if (target.exists) {
    for (const std::string& file : own.readFiles) {
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0 && IsTarget(st, target)) {
        std::string why = refused;
        why += "it is " + file;
        why += ", which " + own.owner + " reads";
        return why;
      }
    }
  }
  if (own.folder.empty()) return {};
  // Standard output has no real path: FolderOf("standard output") gives ".", which would match
  // whenever the program runs inside its own folder.
  if (target.kind != TargetKind::kStandardOutput && SameObject(FolderOf(target.path), own.folder)) {
    return refused + "it is in " + own.owner + "'s own folder " + own.folder;
  }
  if (target.exists && S_ISREG(target.mode)) {
    if (const std::string file = FolderEntryThatIs(own.folder, target); !file.empty()) {
      return refused + "it is " + file + ", one of " + own.owner + "'s own files";
    }
  }
  return {};
}

}  // namespace nadavex::files
