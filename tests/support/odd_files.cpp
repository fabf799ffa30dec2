/*
 * Puts unusual files on disk through system calls and std::filesystem, and throws when one cannot
 * be made, so that a test does not run on without it.
 */
#include "odd_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace nadavex::testing {

std::string MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
  return path;
}

std::string LinkToDevZero(const std::string& path) {
  std::filesystem::create_symlink("/dev/zero", path);
  return path;
}

std::string TruncatedCopy(const std::string& source, const std::string& path, int64_t bytes) {
  std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
  // resize_file also lengthens: a `bytes` above the source's size would add zeros at the end.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(bytes));
  return path;
}

std::string SparseFile(const std::string& path, int64_t bytes, const std::string& prefix) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("open " + path);
  // ftruncate stretches the file past the prefix with a hole that reads as zeros; `bytes` below
  // the prefix's size would cut the prefix.
  const bool written =
      ::write(fd, prefix.data(), prefix.size()) == static_cast<ssize_t>(prefix.size()) &&
      ::ftruncate(fd, bytes) == 0;
  ::close(fd);
  if (!written) throw std::runtime_error("write " + path);
  return path;
}

}  // namespace nadavex::testing
