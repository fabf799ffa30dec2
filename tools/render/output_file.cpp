#include "output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "signal_cleanup.h"

namespace nadavex::render {
namespace {

// The permissions a newly created file gets: 0666 less the umask, where
// mkstemp would give 0600.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Fail(int errorNumber, std::string* error) {
  if (error) *error = "cannot write " + target_.given + ": " + std::strerror(errorNumber);
  Discard();
  return false;
}

bool OutputFile::Open(const OutputTarget& target, std::string* error) {
  Discard();
  target_ = target;
  switch (target.kind) {
    case OutputKind::kNewFile:
    case OutputKind::kReplaceFile:
      return OpenTemporary(error);
    case OutputKind::kSocket:
      return OpenSocket(error);
    case OutputKind::kStandardOutput:
      fd_ = STDOUT_FILENO;
      ownsFd_ = false;
      return true;
    case OutputKind::kDirect:
      // O_TRUNC matters only for a regular file reached without a path; a
      // FIFO waits here for its reader, as with the shell's ">".
      fd_ = ::open(target.path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return Fail(errno, error);
      ownsFd_ = true;
      return true;
  }
  return Fail(EINVAL, error);
}

bool OutputFile::OpenTemporary(std::string* error) {
  // Hidden, marked as unfinished and short, beside the final file.
  const std::string pattern = FolderOf(target_.path) + "/.nadavex-render-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  {
    FatalSignalsHeld held;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(errno, error);
    ownsFd_ = true;
    tempPath_ = name.data();
    RemoveOnFatalSignal(tempPath_.c_str());
  }
  const mode_t mode =
      target_.kind == OutputKind::kReplaceFile ? target_.permissions : NewFileMode();
  if (::fchmod(fd_, mode) != 0) return Fail(errno, error);
  return true;
}

bool OutputFile::OpenSocket(std::string* error) {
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

bool OutputFile::Append(std::span<const uint8_t> bytes, std::string* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO, error);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Commit(std::string* error) {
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
  if (::rename(tempPath_.c_str(), target_.path.c_str()) != 0) return Fail(errno, error);
  ClearFatalSignalCleanup();
  tempPath_.clear();
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
  fd_ = -1;
  ownsFd_ = false;
  if (!tempPath_.empty()) {
    // Removed before it is unregistered: a signal in between finds nothing
    // left to remove.
    ::unlink(tempPath_.c_str());
    ClearFatalSignalCleanup();
    tempPath_.clear();
  }
}

}  // namespace nadavex::render
