#include "files/whole_file_writer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace nadavex::files {
namespace {

// The permissions a newly created file gets: 0666 less the umask, where
// mkstemp would give 0600.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

WholeFileWriter::~WholeFileWriter() {
  Discard();
}

bool WholeFileWriter::FailWith(const std::string& reason, std::string* error) {
  if (error) *error = "cannot write " + target_.given + ": " + reason;
  Discard();
  return false;
}

bool WholeFileWriter::Fail(int errorNumber, std::string* error) {
  return FailWith(std::strerror(errorNumber), error);
}

bool WholeFileWriter::Open(const FileTarget& target, const WriteOptions& options,
                           std::string* error) {
  Discard();
  target_ = target;
  options_ = options;
  switch (target.kind) {
    case TargetKind::kNewFile:
    case TargetKind::kReplaceFile:
      return OpenTemporary(error);
    case TargetKind::kSocket:
    case TargetKind::kDirect:
      if (options.otherObjects == OtherObjects::kRefuse) {
        // A regular file here is one reached by no folder's name (a link
        // of /proc to a deleted file): there is no folder to replace it in.
        return FailWith(S_ISREG(target.mode)
                            ? std::string("it has no name in any folder to be replaced under")
                            : "it is " + ObjectKindName(target.mode) + ", not a regular file",
                        error);
      }
      return target.kind == TargetKind::kSocket ? OpenSocket(error) : OpenInPlace(error);
    case TargetKind::kStandardOutput:
      fd_ = STDOUT_FILENO;
      ownsFd_ = false;
      return true;
  }
  return Fail(EINVAL, error);
}

bool WholeFileWriter::OpenInPlace(std::string* error) {
  // O_TRUNC matters only for a regular file reached without a path; a FIFO
  // waits here for its reader, as with the shell's ">".
  fd_ = ::open(target_.path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return Fail(errno, error);
  ownsFd_ = true;
  return true;
}

bool WholeFileWriter::OpenTemporary(std::string* error) {
  // A file this user may not write is not replaced either, though the
  // folder would allow the rename: its read-only mode protects it.
  if (target_.kind == TargetKind::kReplaceFile &&
      ::faccessat(AT_FDCWD, target_.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(errno, error);
  }
  const std::string pattern = FolderOf(target_.path) + "/" + options_.temporaryPrefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (options_.watch) options_.watch->Creating();
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  const int created = errno;
  if (fd_ >= 0) {
    ownsFd_ = true;
    tempPath_ = name.data();
  }
  if (options_.watch) options_.watch->Created(fd_ >= 0 ? tempPath_.c_str() : nullptr);
  if (fd_ < 0) return Fail(created, error);

  mode_t mode = NewFileMode();
  if (target_.kind == TargetKind::kReplaceFile) {
    mode = target_.mode & 0777;
    // The replaced file's owner and group where this user may give them
    // (root, or a group it belongs to); else the file becomes its own.
    if (target_.owner != ::geteuid() || target_.group != ::getegid()) {
      const bool given = ::fchown(fd_, target_.owner, target_.group) == 0 ||
                         ::fchown(fd_, static_cast<uid_t>(-1), target_.group) == 0;
      static_cast<void>(given);
    }
  }
  if (::fchmod(fd_, mode) != 0) return Fail(errno, error);
  return true;
}

bool WholeFileWriter::OpenSocket(std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (target_.path.size() >= sizeof(address.sun_path)) return Fail(ENAMETOOLONG, error);
  std::memcpy(address.sun_path, target_.path.c_str(), target_.path.size() + 1);
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return Fail(errno, error);
  ownsFd_ = true;
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return Fail(errno, error);
  }
  return true;
}

bool WholeFileWriter::Append(std::span<const uint8_t> bytes, std::string* error) {
  if (fd_ < 0) return Fail(EBADF, error);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO, error);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// What stands at the name now must still be a regular file or nothing: a
// FIFO, device or socket put there while the file was written is never
// replaced.
bool WholeFileWriter::StillReplaceable(std::string* error) {
  struct stat st {};
  if (::lstat(target_.path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    return Fail(errno, error);
  }
  if (S_ISREG(st.st_mode)) return true;
  const std::string what = S_ISLNK(st.st_mode) ? "a symbolic link" : ObjectKindName(st.st_mode);
  return FailWith(what + " took its place while it was written", error);
}

bool WholeFileWriter::Commit(std::string* error) {
  if (fd_ < 0) return Fail(EBADF, error);
  if (tempPath_.empty()) {
    // Written in place: a device may report its failure only on close.
    if (!ownsFd_) return true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(errno, error);
    return true;
  }
  // Data on disk before the name points at it, so a crash never leaves a
  // truncated file under the final name.
  if (::fsync(fd_) != 0) return Fail(errno, error);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail(errno, error);
  if (!StillReplaceable(error)) return false;
  if (::rename(tempPath_.c_str(), target_.path.c_str()) != 0) return Fail(errno, error);
  if (options_.watch) options_.watch->Gone();
  tempPath_.clear();
  return true;
}

void WholeFileWriter::Discard() {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
  fd_ = -1;
  ownsFd_ = false;
  if (!tempPath_.empty()) {
    // Removed before the watch hears of it: a signal in between finds
    // nothing left to remove.
    ::unlink(tempPath_.c_str());
    if (options_.watch) options_.watch->Gone();
    tempPath_.clear();
  }
}

}  // namespace nadavex::files
