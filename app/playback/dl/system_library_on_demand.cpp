#include "playback/dl/system_library_on_demand.h"

#include <dlfcn.h>

namespace nadavex {

void SystemLibraryOnDemand::open() {
  void* handle = dlopen(soname_, RTLD_NOW | RTLD_GLOBAL);
  handle_.store(handle);
  if (handle != nullptr && opened_ != nullptr) opened_(handle);
}

bool SystemLibraryOnDemand::IsOpen() const {
  return handle_ != nullptr;
}

void* SystemLibraryOnDemand::Function(const char* name, const void* forwarder) {
  std::call_once(once_, [this] { open(); });
  void* handle = handle_.load();
  if (handle == nullptr) return nullptr;
  // The first definition in the global scope, as a linked library's call
  // would find it; the library's own when that is the forwarder itself.
  void* found = dlsym(RTLD_DEFAULT, name);
  if (found == nullptr || found == forwarder) found = dlsym(handle, name);
  return found == forwarder ? nullptr : found;
}

}  // namespace nadavex
