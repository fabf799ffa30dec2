#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nadavex::render {

// A file that appears under its name only once it is complete: it is written
// under a temporary name in the same folder (so the final rename stays on one
// file system and is atomic) and renamed by Commit. Until then, and on every
// failure, the temporary file is removed; an existing file of the final name
// is left as it was.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  // Each call returns false with `error` filled (naming the final path and
  // the system's reason) on failure; the temporary file is then gone.
  bool Open(const std::string& path, std::string* error);
  bool Append(std::span<const uint8_t> bytes, std::string* error);
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string* error);
  bool Commit(std::string* error);

  // Removes the temporary file now (also done by the destructor).
  void Discard();

  const std::string& TempPath() const { return tempPath_; }

 private:
  bool Fail(const char* what, int errorNumber, std::string* error);

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
};

}  // namespace nadavex::render
