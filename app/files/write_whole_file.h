#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/own_files.h"
#include "files/whole_file_writer.h"

namespace nadavex::files {

// How a file the user names is written: never over one of the program's
// own files, and what to do with a target that is not a regular file.
struct UserFileRules {
  OwnFiles own;
  WriteOptions write;
};

// Writes `bytes` to `path` whole or not at all (see WholeFileWriter); false
// with `error` filled ("cannot write NAME: reason" or "refusing to write
// NAME: reason") when it is refused or fails, and then any file already at
// `path` is as it was and no temporary file is left.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                    const UserFileRules& rules, std::string* error);

}  // namespace nadavex::files
