#pragma once

#include <atomic>
#include <mutex>

namespace nadavex {

// A system library the program uses only for some features (the sound
// device's, the history's), opened at the first call into it instead of at
// every start: a library linked to the program is mapped and relocated
// before the window can show, whether or not it is used. Functions of the
// same names, defined in the program, forward each call to the library's
// own function found here.
class SystemLibraryOnDemand {
 public:
  using Opened = void (*)(void* handle);

  // `soname` is the library's file name as the dynamic loader looks it up
  // ("libasound.so.2"); `opened` runs once, right after it is opened, and
  // must not call Function.
  explicit SystemLibraryOnDemand(const char* soname, Opened opened = nullptr)
      : soname_(soname), opened_(opened) {}
  SystemLibraryOnDemand(const SystemLibraryOnDemand&) = delete;
  SystemLibraryOnDemand& operator=(const SystemLibraryOnDemand&) = delete;

  // The library's function `name`, opening the library on first use; null
  // when it cannot be opened or has no such function. `forwarder` is the
  // program's own function of that name, which is never the answer. The
  // library joins the global scope, so that a library preloaded in front
  // of it (a test's, a debugging tool's) still sees every call first.
  void* Function(const char* name, const void* forwarder);
  bool IsOpen() const;

 private:
  void open();

  const char* soname_;
  Opened opened_;
  std::once_flag once_;
  std::atomic<void*> handle_ = nullptr;
};

}  // namespace nadavex
