/*
 * Loads a shared object in two steps, a check of its file and then dlopen, and looks up functions
 * in it by name. handle_ is non-null just while a module is open; path_ keeps the last path asked
 * for, even after a failure, so that Symbol can name it.
 */
#include "playback/dl/dl_module.h"

#include <dlfcn.h>

#include "playback/dl/elf_library_check.h"
#include "playback/posix/regular_file.h"

namespace nadavex {
namespace {

std::string LastDlError() {
  // dlerror clears its message as it returns it, so it is called once and the text copied.
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

std::string PathInFolder(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

DlModule::~DlModule() {
  Close();
}

void DlModule::Close() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
}

std::string DlModule::Open(const std::string& path, bool keepMapped) {
  // Asking again for the open path skips the check and ignores keepMapped; another path closes the
  // old module first.
  if (handle_ != nullptr && path == path_) return {};
  Close();
  path_ = path;
  {
    const RegularFile file = OpenRegularFile(path);
    if (!file.error.empty()) return file.error;
    std::string problem = ElfLoadProblem(file.fd.Get(), file.size);
    if (!problem.empty()) return problem;
  }
  ::dlerror();
  // RTLD_NOW resolves every function reference here, so a missing one fails Open instead of a
  // later call.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0));
  if (handle_ == nullptr) return LastDlError();
  return {};
}

void* DlModule::Symbol(const char* name, std::string* error) const {
  if (handle_ == nullptr) {
    if (error != nullptr)
      *error = std::string("Unable to find the function ") + name + ": " + path_ + " is not loaded";
    return nullptr;
  }
  ::dlerror();
  void* symbol = ::dlsym(handle_, name);
  if (symbol == nullptr && error != nullptr) {
    *error =
        std::string("Unable to find the function ") + name + " in " + path_ + ": " + LastDlError();
  }
  return symbol;
}

}  // namespace nadavex
