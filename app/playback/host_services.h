#pragma once

#include <string>

namespace nadavex {

// What the play engine needs from the window toolkit.
class HostServices {
 public:
  virtual ~HostServices() = default;

  // A modal box with one OK button and no icon. An empty title means the
  // program's name, "Nadavex".
  virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
  // The pointer shape over all of the program's windows: a state, not a
  // stack; each call sets it, however often it was set before.
  virtual void ShowBusyPointer() = 0;
  virtual void ShowArrowPointer() = 0;
  // Blocks until at least one window event or a device wake-up arrives, and
  // dispatches every pending event before it returns. A wake-up that comes
  // before the call is not lost: the call then returns at once.
  virtual void WaitForEvents() = 0;
  // True once the program has begun to end; every wait checks it.
  virtual bool IsQuitting() const = 0;
};

}  // namespace nadavex
