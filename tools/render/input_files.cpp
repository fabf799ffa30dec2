/*
 * Decides whether input files can be used by looking at the files themselves, without loading
 * them. A path is opened once, and the type, length and contents are read through that one
 * descriptor, so they describe the same file even if the path is replaced meanwhile. The shared
 * object check builds on the regular file check, then follows the ELF headers to the parts they
 * name. An empty string means no fault was found.
 */
#include "input_files.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace nadavex::render {
namespace {

// An open file descriptor, closed when it goes.
class OpenFile {
 public:
  // O_NOCTTY keeps a terminal opened by mistake from becoming the process's controlling terminal.
  explicit OpenFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// Empty when the descriptor is an open regular file; `size` is then its length.
std::string RegularFileSize(const OpenFile& file, off_t* size) {
  // Reads the errno left by open, so no other system call may come between opening the file and
  // this check.
  if (file.Fd() < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(file.Fd(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  *size = st.st_size;
  return {};
}

bool ReadAt(int fd, void* into, std::size_t bytes, uint64_t offset) {
  auto* at = static_cast<char*>(into);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // End of file before all the bytes are read counts as failure too, so true means the buffer is
    // full.
    if (n <= 0) return false;
    at += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// True when [offset, offset + bytes) lies inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t bytes, uint64_t size) {
  // Subtracts instead of adding, because offset + bytes could wrap round: offset 8 with 2^64 - 4
  // bytes would sum to 4 and seem to fit. The first test keeps size - offset from wrapping.
  return offset <= size && bytes <= size - offset;
}

}  // namespace

std::string CheckRegularFile(const std::string& path) {
  const OpenFile file(path);
  off_t size = 0;
  return RegularFileSize(file, &size);
}

std::string CheckSharedObject(const std::string& path) {
  const OpenFile file(path);
  off_t length = 0;
  if (std::string reason = RegularFileSize(file, &length); !reason.empty()) return reason;
  const auto size = static_cast<uint64_t>(length);
  const std::string damaged = "not a whole shared object of this machine (truncated or damaged)";

  ElfW(Ehdr) header{};
  if (!ReadAt(file.Fd(), &header, sizeof header, 0)) return damaged;
  // The entry size must match too, since the program headers are read below straight into an array
  // of ElfW(Phdr).
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr))) {
    return damaged;
  }
  // The section table is written last: a file cut short loses it first.
  if (!Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), size) ||
      !Inside(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize, size)) {
    return damaged;
  }
  // The table is already known to lie inside the file, and e_phnum has 16 bits, so this allocation
  // stays small.
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(file.Fd(), segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) {
    return damaged;
  }
  for (const ElfW(Phdr) & segment : segments) {
    // Uses p_filesz, not p_memsz: zero-filled memory beyond the file's bytes takes no room in the
    // file.
    if (!Inside(segment.p_offset, segment.p_filesz, size)) return damaged;
  }
  return {};
}

std::string CheckInputs(const std::string& library, const std::string& table,
                        const std::string& drone) {
  if (std::string reason = CheckSharedObject(library); !reason.empty()) {
    return "Unable to load the synthesis library " + library + ": " + reason;
  }
  if (std::string reason = CheckRegularFile(table); !reason.empty()) {
    return "cannot open the wave tables " + table + ": " + reason;
  }
  if (std::string reason = CheckRegularFile(drone); !reason.empty()) {
    return "cannot open the drone recording " + drone + ": " + reason;
  }
  return {};
}

}  // namespace nadavex::render
