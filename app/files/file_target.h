#pragma once

#include <sys/types.h>

#include <string>

namespace nadavex::files {

// How a file's bytes reach the name the user gave.
enum class TargetKind {
  kNewFile,         // nothing there yet: a file is made under a temporary name and renamed
  kReplaceFile,     // a regular file: replaced the same way, keeping its permission bits
  kDirect,          // a device or FIFO (or a regular file with no path): written in place
  kSocket,          // a local socket: connected to and written
  kStandardOutput,  // the process's standard output
};

struct FileTarget {
  TargetKind kind = TargetKind::kNewFile;
  std::string given;  // as typed ("standard output" for it), for messages
  // The name the bytes go to: for files the end of any chain of symbolic
  // links (so the link itself is kept), else the name as given.
  std::string path;
  // The existing object, to compare with the program's own files and to
  // carry its permissions and owner over to the file that replaces it.
  bool exists = false;
  mode_t mode = 0;  // type and permission bits
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Looks at what `given` names now, without opening it (so a FIFO cannot
// block). False with `error` filled ("cannot write NAME: reason") for a
// folder, a broken chain of links or an unreachable name.
bool ResolveTarget(const std::string& given, FileTarget* target, std::string* error);

// The process's standard output, described as ResolveTarget describes a name.
FileTarget StandardOutputTarget();

// What a non-regular object is, for messages: "a FIFO", "a socket", ...
std::string ObjectKindName(mode_t mode);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace nadavex::files
