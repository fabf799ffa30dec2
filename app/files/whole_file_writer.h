#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/file_target.h"

namespace nadavex::files {

// Told when the temporary file comes and goes, so that a tool can remove it
// when a signal ends the process midway. Creating and Created bracket its
// creation (Created gets nullptr when it failed); Gone follows its rename or
// removal. The path stays valid until Gone.
class TemporaryFileWatch {
 public:
  virtual ~TemporaryFileWatch() = default;
  virtual void Creating() = 0;
  virtual void Created(const char* path) = 0;
  virtual void Gone() = 0;
};

// What is done with a target that is not a regular file.
enum class OtherObjects {
  // Refused with a message, never opened, so that a FIFO with no reader
  // cannot block the caller and is never replaced by a regular file: for
  // the windows.
  kRefuse,
  // Written in place, as the shell's ">" does (a FIFO waits for its
  // reader): for command-line tools.
  kWriteInPlace,
};

struct WriteOptions {
  OtherObjects otherObjects = OtherObjects::kRefuse;
  // The start of the temporary file's name: hidden and short, so a final
  // name of up to 255 characters still fits beside it.
  std::string temporaryPrefix = ".nadavex-";
  TemporaryFileWatch* watch = nullptr;
};

// Writes a file whole or not at all. A file appears under its name only once
// it is complete: it is written under a temporary name in the same folder
// (so the final rename stays on one file system and is atomic), flushed to
// the disk and renamed over the target by Commit, with the replaced file's
// permission bits (set-id bits dropped) and, where allowed, its owner. Until
// then, and on every failure, the temporary file is removed and a replaced
// file is left as it was. A file this user may not write is not replaced.
// A symbolic link is kept: the file at its end is replaced. Other objects
// are refused or written in place (WriteOptions).
class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  ~WholeFileWriter();

  // Each call returns false with `error` filled (naming the target as given
  // and the reason) on failure; the temporary file is then gone.
  bool Open(const FileTarget& target, const WriteOptions& options, std::string* error);
  bool Append(std::span<const uint8_t> bytes, std::string* error);
  bool Commit(std::string* error);

  // Removes the temporary file now (also done by the destructor).
  void Discard();

  const std::string& TempPath() const { return tempPath_; }

 private:
  bool Fail(int errorNumber, std::string* error);
  bool FailWith(const std::string& reason, std::string* error);
  bool OpenTemporary(std::string* error);
  bool OpenInPlace(std::string* error);
  bool OpenSocket(std::string* error);
  bool StillReplaceable(std::string* error);

  FileTarget target_;
  WriteOptions options_;
  std::string tempPath_;
  int fd_ = -1;
  bool ownsFd_ = false;  // standard output stays open
};

}  // namespace nadavex::files
