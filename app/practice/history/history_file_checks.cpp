/*
 * Examines a history file and its folder through plain system calls, with SQLite supplying only
 * its path limit. The checks are independent and keep no state; the ones that can refuse return a
 * reason worded for display. They look at a path at one moment, so IdentityOf lets a caller
 * compare device and inode later to notice that another file has taken its place.
 */
#include "practice/history/history_file_checks.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace nadavex {

namespace {

// The longest name SQLite makes beside the file.
constexpr std::size_t kLongestCompanion = sizeof("-journal") - 1;

// The passwd entry points into buffer, so the name is copied into the returned string before
// buffer goes. An id without an account gives a text such as "user 1000".
std::string OwnerOf(const struct stat& info) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr) {
    return found->pw_name;
  }
  return "user " + std::to_string(info.st_uid);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent part, so the current folder stands for it.
  return folder.empty() ? "." : folder;
}

music::Outcome<void> CheckPathLength(const std::string& path) {
  using Result = music::Outcome<void>;
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (vfs == nullptr) return Result::Done();
  std::error_code ignored;
  const std::string full = std::filesystem::absolute(path, ignored).string();
  const auto longest = static_cast<std::size_t>(vfs->mxPathname);
  // Room is kept for the 8 characters of "-journal": under a limit of 512, a path of 504 passes
  // and one of 505 is refused.
  if (full.size() + kLongestCompanion <= longest) return Result::Done();
  return Result::Refused("its path is longer than SQLite accepts (" + std::to_string(full.size()) +
                         " characters; at most " + std::to_string(longest - kLongestCompanion) +
                         ")");
}

bool IsPresentButNotRegular(const std::string& path) {
  struct stat info {};
  // False when stat fails, so a missing file is not reported as irregular.
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

music::Outcome<void> CheckWritable(const std::string& path) {
  using Result = music::Outcome<void>;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && ::access(path.c_str(), W_OK) != 0) {
    return Result::Refused("the file is read-only; it belongs to " + OwnerOf(info));
  }
  // The folder matters even for a writable file, because SQLite creates its journal or WAL beside
  // it. A folder that cannot be examined, such as a missing one, is not refused here.
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &info) == 0 && ::access(folder.c_str(), W_OK) != 0) {
    return Result::Refused("its folder " + folder + " is read-only; it belongs to " +
                           OwnerOf(info));
  }
  return Result::Done();
}

bool ReadHistoryHeader(const std::string& path, HistoryHeader& header) {
  header = HistoryHeader{};
  // Non-blocking: a FIFO put at the path since it was checked must not
  // hold the thread.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  std::array<unsigned char, 100> bytes{};
  ssize_t got = -1;
  // fstat asks about the file actually opened, not whatever the path names by now. For anything
  // but a regular file got stays -1 and the function returns false.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    got = ::pread(fd, bytes.data(), bytes.size(), 0);
  }
  ::close(fd);
  if (got < 0) return false;
  header.empty = got == 0;
  // Sixteen bytes take in the terminating zero, which belongs to the signature. A file shorter
  // than the 100-byte header does not count as a database.
  header.database = got == static_cast<ssize_t>(bytes.size()) &&
                    std::memcmp(bytes.data(), "SQLite format 3", 16) == 0;
  if (header.database) {
    header.wal = bytes[18] == 2 || bytes[19] == 2;
    // The version is stored big-endian: bytes 0, 0, 1, 2 give 258. Shifting unsigned values keeps
    // a high first byte from overflowing int.
    header.userVersion = static_cast<int>((static_cast<unsigned>(bytes[60]) << 24) |
                                          (static_cast<unsigned>(bytes[61]) << 16) |
                                          (static_cast<unsigned>(bytes[62]) << 8) | bytes[63]);
  }
  return true;
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  return true;
}

}  // namespace nadavex
