/*
 * Writes a file under a hidden temporary name and gives it its final name only when it is whole.
 * Open creates the temporary file, Append and WriteAt fill it, and Commit flushes, closes and
 * renames it. An open descriptor and a non-empty temporary path mark unfinished work, which
 * Discard clears away. Failures go through Discard too, so a failed call leaves nothing to write
 * to until the next Open.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "interrupt_cleanup.h"

namespace nadavex::render {
namespace {

// "out.wav" gives ".", "/out.wav" gives "/" and "a/out.wav" gives "a".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a newly created file gets: 0666 less the umask, where
// mkstemp would give 0600.
mode_t NewFileMode() {
  // The umask can be read only by setting it, so it is set to 0 and put straight back. A mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

AtomicFile::~AtomicFile() {
  Discard();
}

// The error number comes in as a value, so the close and unlink in Discard cannot change the
// reason reported.
bool AtomicFile::Fail(const char* what, int errorNumber, std::string* error) {
  if (error) *error = std::string(what) + " " + path_ + ": " + std::strerror(errorNumber);
  Discard();
  return false;
}

bool AtomicFile::Open(const std::string& path, std::string* error) {
  Discard();
  path_ = path;
  if (path.empty() || path.back() == '/') return Fail("cannot write", EISDIR, error);
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    return Fail("cannot write", EISDIR, error);
  }
  // Hidden, and marked as unfinished, beside the final file.
  std::string pattern = FolderOf(path) + "/." + NameOf(path) + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  {
    // Creating and registering happen under one hold. The registered pointer is tempPath_'s own
    // buffer, so the string must not change until the cleanup is cleared.
    InterruptsHeld held;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot write", errno, error);
    tempPath_ = name.data();
    RemoveOnInterrupt(tempPath_.c_str());
  }
  if (::fchmod(fd_, NewFileMode()) != 0) return Fail("cannot write", errno, error);
  return true;
}

bool AtomicFile::Append(std::span<const uint8_t> bytes, std::string* error) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the loop goes on with the rest.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write", n < 0 ? errno : EIO, error);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string* error) {
  while (!bytes.empty()) {
    // pwrite leaves the file position alone, so a later Append continues where the last one ended.
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write", n < 0 ? errno : EIO, error);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool AtomicFile::Commit(std::string* error) {
  // Data on disk before the name points at it, so a crash never leaves a
  // truncated file under the final name.
  if (::fsync(fd_) != 0) return Fail("cannot write", errno, error);
  const int fd = fd_;
  // Forgotten before closing, so that Discard does not close the same number again if close fails.
  fd_ = -1;
  if (::close(fd) != 0) return Fail("cannot write", errno, error);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) return Fail("cannot write", errno, error);
  // Cleared after the rename: an interrupt in between finds no temporary name to remove.
  ClearInterruptCleanup();
  tempPath_.clear();
  return true;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) {
    // Removed before it is unregistered: an interrupt in between finds
    // nothing left to remove.
    ::unlink(tempPath_.c_str());
    ClearInterruptCleanup();
    tempPath_.clear();
  }
}

}  // namespace nadavex::render
