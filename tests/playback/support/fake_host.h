#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "playback/host_services.h"

namespace nadavex::testing {

// A host whose event pump runs scripted actions: each wait runs the next
// action of `onWait`, or `idleWait` when none is left. A wait loop that never
// ends is cut off after `maxWaits` waits by raising the quitting flag.
class FakeHost : public HostServices {
 public:
  void ShowMessage(const std::string& text, const std::string& title) override;
  void ShowBusyPointer() override { events.push_back("busy"); }
  void ShowArrowPointer() override { events.push_back("arrow"); }
  void WaitForEvents() override;
  bool IsQuitting() const override { return quitting; }

  struct Message {
    std::string text;
    std::string title;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages;
  // "busy", "arrow", "message <text>", "wait" in order.
  std::vector<std::string> events;
  std::deque<std::function<void()>> onWait;
  std::function<void()> idleWait;
  bool quitting = false;
  int waits = 0;
  int maxWaits = 100;
  bool cutOff = false;
};

}  // namespace nadavex::testing
