/*
 * Decides by device and inode number, not by name, whether the output is a file the renderer reads
 * or lies in its own folder, so links and other spellings of a path are recognised too. The read
 * files are checked first, for existing outputs of every kind; standard output then passes without
 * the folder check.
 */
#include "output_guard.h"

#include <sys/stat.h>

namespace nadavex::render {
namespace {

bool SameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string OwnFileRefusal(const OutputTarget& target, const std::string& programFolder,
                           const std::vector<std::string>& readFiles) {
  const std::string refused = "refusing to write " + target.given + ": ";
  if (target.exists) {
    for (const std::string& file : readFiles) {
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0 && st.st_dev == target.device &&
          st.st_ino == target.inode) {
        std::string why = refused;
        why += "it is ";
        why += file;
        why += ", which the renderer reads";
        return why;
      }
    }
  }
  if (target.kind == OutputKind::kStandardOutput) return {};
  struct stat folder {};
  struct stat own {};
  if (::stat(FolderOf(target.path).c_str(), &folder) == 0 &&
      ::stat(programFolder.c_str(), &own) == 0 && SameObject(folder, own)) {
    return refused + "it is in the renderer's own folder " + programFolder;
  }
  return {};
}

}  // namespace nadavex::render
