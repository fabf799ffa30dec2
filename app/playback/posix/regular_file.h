#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nadavex {

// A file descriptor that is closed when the object goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();
  void Close();

 private:
  int fd_ = -1;
};

// One of the program's own files, open for reading, or why it is not.
struct RegularFile {
  FileDescriptor fd;  // open only when `error` is empty
  int64_t size = 0;   // its length in bytes when it was opened
  std::string error;  // a description for a message box
};

// Opens `path` for reading without blocking, so that a FIFO or a device of
// that name cannot stall the caller, and refuses anything but a regular file.
RegularFile OpenRegularFile(const std::string& path);

// The whole content of a regular file of at most `maxBytes` bytes: no more
// than its length when opened is read, so a file that grows meanwhile cannot
// make the read run on.
struct FileContent {
  bool ok = false;
  std::vector<char> bytes;
  std::string error;  // a description for a message box
};
FileContent ReadRegularFile(const std::string& path, int64_t maxBytes);

}  // namespace nadavex
