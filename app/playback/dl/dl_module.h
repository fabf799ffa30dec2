#pragma once

#include <string>

namespace nadavex {

// A shared object of the program's folder opened with dlopen: the synthesis
// library, or a practice mode's module opened when the mode is first used.
// Only a regular file whose ELF headers and segments lie inside it is handed
// to the dynamic loader, so a FIFO never blocks and a truncated copy never
// kills the program on first use.
class DlModule {
 public:
  DlModule() = default;
  DlModule(const DlModule&) = delete;
  DlModule& operator=(const DlModule&) = delete;
  ~DlModule();

  // Opens `path`; empty on success, else why it cannot be loaded (the
  // loader's own reason where it gave one). An open module stays open.
  // `keepMapped` leaves its code mapped after Close, for a module whose
  // libraries keep allocations until the process ends.
  std::string Open(const std::string& path, bool keepMapped = false);
  // The address of the exported `name`, or null with `error` naming the
  // function, the file and the reason.
  void* Symbol(const char* name, std::string* error) const;
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
};

// `folder`/`name`, with one slash between them.
std::string PathInFolder(const std::string& folder, const char* name);

}  // namespace nadavex
