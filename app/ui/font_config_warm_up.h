#pragma once

#include <thread>

namespace nadavex {

// Loads fontconfig's configuration and font caches on a thread of its own.
// The window's first font lookup otherwise does it on the user-interface
// thread, just before the window can be shown; started before the
// application object, it runs while that waits for the display server.
// fontconfig is thread-safe, and a lookup that comes first simply loads the
// configuration itself. Joined when it goes.
class FontConfigWarmUp {
 public:
  FontConfigWarmUp();

 private:
  std::jthread thread_;
};

}  // namespace nadavex
