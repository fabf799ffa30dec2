/*
 * Opens a path once and then judges the open descriptor, not the name, so the checks and the later
 * reads concern the same file. A failure travels back as text in the result. The descriptor moves
 * into the result only after the checks have passed; on an early return its destructor closes it.
 */
#include "playback/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace nadavex {
namespace {

std::string Describe(int err) {
  return err != 0 ? std::strerror(err) : "Unknown error";
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and keep -1.
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() {
  return std::exchange(fd_, -1);
}

void FileDescriptor::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

RegularFile OpenRegularFile(const std::string& path) {
  RegularFile file;
  // c_str() would be cut at an embedded NUL and open a different, shorter name.
  if (path.empty() || path.find('\0') != std::string::npos) {
    file.error = Describe(ENOENT);
    return file;
  }
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.IsOpen()) {
    file.error = Describe(errno);
    return file;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    file.error = Describe(errno);
    return file;
  }
  if (S_ISDIR(info.st_mode)) {
    file.error = Describe(EISDIR);
    return file;
  }
  if (!S_ISREG(info.st_mode) || info.st_size < 0) {
    file.error = "Not a regular file";
    return file;
  }
  // Reads of the regular file then wait for the disk as usual.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  file.fd = std::move(fd);
  file.size = info.st_size;
  return file;
}

FileContent ReadRegularFile(const std::string& path, int64_t maxBytes) {
  FileContent content;
  RegularFile file = OpenRegularFile(path);
  if (!file.error.empty()) {
    content.error = file.error;
    return content;
  }
  // Checked before the resize, so an oversized file costs no allocation.
  if (file.size > maxBytes) {
    content.error = Describe(EFBIG);
    return content;
  }
  content.bytes.resize(static_cast<size_t>(file.size));
  size_t got = 0;
  while (got < content.bytes.size()) {
    // A read may return fewer bytes than asked for, so each pass continues at got.
    const ssize_t n = ::read(file.fd.Get(), content.bytes.data() + got, content.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content.error = Describe(errno);
      content.bytes.clear();
      return content;
    }
    if (n == 0) break;  // shortened since it was opened
    got += static_cast<size_t>(n);
  }
  // Drops the zero-filled tail of a file that ended early, which still counts as success.
  content.bytes.resize(got);
  content.ok = true;
  return content;
}

}  // namespace nadavex
