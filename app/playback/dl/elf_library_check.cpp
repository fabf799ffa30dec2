/*
 * Decides from a file's ELF header and program headers whether the dynamic loader can map it.
 * ElfLoadProblem goes from the fixed header to the header table to the segments, and each step
 * relies on the bounds and formats the earlier ones established. The first problem found ends the
 * check and is returned as text.
 */
#include "playback/dl/elf_library_check.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace nadavex {
namespace {

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kHostClass = ELFCLASS64;
#else
constexpr unsigned char kHostClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kHostByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kHostByteOrder = ELFDATA2MSB;
#endif

// Reads exactly `length` bytes at `offset`; false on an error or a short file.
bool ReadAt(int fd, void* into, size_t length, uint64_t offset) {
  auto* bytes = static_cast<char*>(into);
  size_t got = 0;
  while (got < length) {
    // pread leaves the descriptor's own position alone and may return fewer bytes than asked,
    // hence the loop; 0 means the file ended early.
    const ssize_t n = ::pread(fd, bytes + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Whether [offset, offset + length) lies inside a file of `size` bytes,
// without overflowing.
bool InsideFile(uint64_t offset, uint64_t length, uint64_t size) {
  // Subtracting avoids the sum offset + length, which could wrap: with size 100, offset 90 and
  // length 20, 20 <= 10 fails.
  return offset <= size && length <= size - offset;
}

}  // namespace

std::string ElfLoadProblem(int fd, int64_t size) {
  // A negative size counts as 0 and so fails as too short.
  const auto fileSize = static_cast<uint64_t>(size < 0 ? 0 : size);
  ElfW(Ehdr) header{};
  if (fileSize < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) {
    return "file too short for an ELF header";
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
  if (header.e_ident[EI_CLASS] != kHostClass || header.e_ident[EI_DATA] != kHostByteOrder) {
    return "ELF class or byte order not of this machine";
  }
  if (header.e_type != ET_DYN) return "not an ELF shared object";
  // The table is read below as an array of ElfW(Phdr), so the entry size must match exactly.
  // PN_XNUM marks a count kept elsewhere, not a real number of entries.
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      header.e_phnum == PN_XNUM) {
    return "ELF program headers malformed";
  }
  const uint64_t tableBytes = uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (!InsideFile(header.e_phoff, tableBytes, fileSize)) {
    return "truncated: its program headers lie past the end of the file";
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), tableBytes, header.e_phoff)) {
    return "its program headers cannot be read";
  }
  for (const ElfW(Phdr) & segment : segments) {
    // p_filesz, not p_memsz: the part of a segment beyond its file bytes is zero-filled memory and
    // needs nothing from the file.
    if (segment.p_type == PT_LOAD && !InsideFile(segment.p_offset, segment.p_filesz, fileSize)) {
      return "truncated: a loadable segment lies past the end of the file";
    }
  }
  return {};
}

}  // namespace nadavex
