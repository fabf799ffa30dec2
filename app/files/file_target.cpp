#include "files/file_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace nadavex::files {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMostLinks = 40;

bool Refuse(const std::string& given, int errorNumber, std::string* error) {
  if (error) *error = "cannot write " + given + ": " + std::strerror(errorNumber);
  return false;
}

// Follows symbolic links from `path` to the name the chain ends at, which
// may not exist yet (a dangling link names the file to create). 0 or errno.
int FollowLinks(std::string* path) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat st {};
    if (::lstat(path->c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    // Sized for any path: the links of /proc report a size that is not
    // their target's length.
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = ::readlink(path->c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == target.size()) return ENAMETOOLONG;
    const std::string link(target.data(), static_cast<std::size_t>(n));
    *path = link.starts_with('/') ? link : FolderOf(*path) + "/" + link;
  }
  return ELOOP;
}

void Describe(const struct stat& st, FileTarget* target) {
  target->exists = true;
  target->mode = st.st_mode;
  target->device = st.st_dev;
  target->inode = st.st_ino;
  target->owner = st.st_uid;
  target->group = st.st_gid;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ObjectKindName(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISREG(mode)) return "a regular file";
  return "an object of unknown type";
}

FileTarget StandardOutputTarget() {
  FileTarget target;
  target.kind = TargetKind::kStandardOutput;
  target.given = "standard output";
  target.path = target.given;
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) == 0) Describe(st, &target);
  return target;
}

bool ResolveTarget(const std::string& given, FileTarget* target, std::string* error) {
  *target = FileTarget{};
  target->given = given;
  target->path = given;
  if (given.empty() || given.back() == '/') return Refuse(given, EISDIR, error);

  struct stat st {};
  if (::stat(given.c_str(), &st) != 0) {
    if (errno != ENOENT) return Refuse(given, errno, error);
    // A new file, possibly at the end of a dangling link.
    if (const int e = FollowLinks(&target->path); e != 0) return Refuse(given, e, error);
    target->kind = TargetKind::kNewFile;
    return true;
  }
  if (S_ISDIR(st.st_mode)) return Refuse(given, EISDIR, error);
  Describe(st, target);
  if (S_ISSOCK(st.st_mode)) {
    target->kind = TargetKind::kSocket;
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    target->kind = TargetKind::kDirect;
    return true;
  }
  std::string end = given;
  struct stat last {};
  if (FollowLinks(&end) == 0 && ::lstat(end.c_str(), &last) == 0 && S_ISREG(last.st_mode) &&
      last.st_dev == st.st_dev && last.st_ino == st.st_ino) {
    target->kind = TargetKind::kReplaceFile;
    target->path = end;
    return true;
  }
  // A regular file reached through a link that names no path, such as
  // /proc/self/fd/1 of a deleted file: only writable in place.
  target->kind = TargetKind::kDirect;
  return true;
}

}  // namespace nadavex::files
