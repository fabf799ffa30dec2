/*
 * Logs the requests made of the host and turns each wait into a scripted action.
 */
#include "fake_host.h"

namespace nadavex::testing {

void FakeHost::ShowMessage(const std::string& text, const std::string& title) {
  messages.push_back({text, title});
  events.push_back("message " + text);
}

void FakeHost::WaitForEvents() {
  events.push_back("wait");
  if (++waits > maxWaits) {
    cutOff = true;
    quitting = true;
    return;
  }
  if (!onWait.empty()) {
    // Taken off the queue before it runs, so the action may itself add to `onWait`.
    auto action = std::move(onWait.front());
    onWait.pop_front();
    action();
  } else if (idleWait) {
    idleWait();
  }
}

}  // namespace nadavex::testing
