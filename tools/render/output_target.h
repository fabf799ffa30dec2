#pragma once

#include <sys/types.h>

#include <string>

namespace nadavex::render {

// How the WAV file reaches what -o names.
enum class OutputKind {
  kNewFile,         // nothing there yet: a file is made under a temporary name and renamed
  kReplaceFile,     // a regular file: replaced the same way, keeping its permission bits
  kDirect,          // a device or FIFO: written in place, never renamed
  kSocket,          // a local socket: connected to and written
  kStandardOutput,  // "-"
};

struct OutputTarget {
  OutputKind kind = OutputKind::kNewFile;
  std::string given;  // as typed ("standard output" for "-"), for messages
  // The name the bytes go to: for files the end of any chain of symbolic
  // links (so the link itself is kept), else the name as given.
  std::string path;
  mode_t permissions = 0;  // rwx bits of the file replaced (set-id bits are not carried over)
  // The existing object, to compare with the files the renderer reads.
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// Looks at what `given` names now. False with `error` filled ("cannot write
// NAME: reason") for a folder, a broken chain of links or an unreachable
// name.
bool ResolveOutput(const std::string& given, OutputTarget* target, std::string* error);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace nadavex::render
