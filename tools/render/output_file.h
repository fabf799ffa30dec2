#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "output_target.h"

namespace nadavex::render {

// Where the output's bytes go, by the kind of thing -o names. A file
// appears under its name only once it is complete: it is written under a
// short hidden temporary name in the same folder (so the final rename stays
// on one file system and is atomic, and a name of up to 255 characters still
// fits) and renamed by Commit. Until then, and on every failure, the
// temporary file is removed and a replaced file is left as it was. Devices,
// FIFOs, sockets and standard output are written in place, in one pass.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Each call returns false with `error` filled (naming the output as given
  // and the system's reason) on failure; the temporary file is then gone.
  bool Open(const OutputTarget& target, std::string* error);
  bool Append(std::span<const uint8_t> bytes, std::string* error);
  bool Commit(std::string* error);

  // Removes the temporary file now (also done by the destructor).
  void Discard();

  const std::string& TempPath() const { return tempPath_; }

 private:
  bool Fail(int errorNumber, std::string* error);
  bool OpenTemporary(std::string* error);
  bool OpenSocket(std::string* error);

  OutputTarget target_;
  std::string tempPath_;
  int fd_ = -1;
  bool ownsFd_ = false;  // standard output stays open
};

}  // namespace nadavex::render
