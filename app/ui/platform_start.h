#pragma once

#include <QtGlobal>
#include <string>
#include <vector>

#include "core/command_line.h"

namespace nadavex {

// One line for a start in which Qt found no window system plugin that
// would start, told from what Qt said while it tried each one ("Could not
// load the Qt platform plugin "xcb" ... even though it was found", "Could
// not find the Qt platform plugin "bogus"") and the display variables.
std::string PlatformFailureMessage(const std::vector<std::string>& qtMessages,
                                   const EnvironmentLookup& lookup);

// Watches the QApplication being made. Qt treats a window system that
// cannot start as fatal and aborts with advice to reinstall; while this
// lives, the program instead ends with one line from
// PlatformFailureMessage on standard error and status 1. Qt's other
// messages are held back meanwhile and passed on by finish(), so a start
// that works says what it always said.
class PlatformStartWatch {
 public:
  explicit PlatformStartWatch(EnvironmentLookup lookup);
  PlatformStartWatch(const PlatformStartWatch&) = delete;
  PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;
  ~PlatformStartWatch();

  // Gives Qt's messages back to the handler that had them before.
  void finish();

 private:
  struct HeldMessage {
    QtMsgType type;
    std::string category;
    std::string text;
  };

  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

  EnvironmentLookup lookup_;
  QtMessageHandler previous_ = nullptr;
  std::vector<HeldMessage> held_;
  bool watching_ = false;
};

}  // namespace nadavex
