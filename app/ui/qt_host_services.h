#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "playback/host_services.h"

class QAbstractEventDispatcher;

namespace nadavex {

// Shows one message box: text and title (never empty here).
using MessageShower = std::function<void(const std::string& text, const std::string& title)>;

// The play engine's host services over Qt, for the user-interface thread:
// message boxes, the pointer over all windows, an event pump that sleeps
// until an event or a device wake-up arrives, and the quitting flag.
// Construct it after the QApplication, on the thread that runs the windows.
class QtHostServices : public HostServices {
 public:
  // `shower` shows the boxes; tests pass a recorder in place of real boxes.
  explicit QtHostServices(MessageShower shower = ShowModalBox);
  QtHostServices(const QtHostServices&) = delete;
  QtHostServices& operator=(const QtHostServices&) = delete;
  ~QtHostServices() override;

  void ShowMessage(const std::string& text, const std::string& title) override;
  void ShowBusyPointer() override;
  void ShowArrowPointer() override;
  void WaitForEvents() override;
  bool IsQuitting() const override { return quitting_.load(); }

  // Every wait ends from now on, and no new wait blocks.
  void SetQuitting();
  // Wakes a WaitForEvents in progress, or the next one. Safe from any thread
  // (the device calls it from its own).
  void WakeUp();

  bool BusyPointerShown() const { return busy_; }

 private:
  static void ShowModalBox(const std::string& text, const std::string& title);

  MessageShower shower_;
  QAbstractEventDispatcher* dispatcher_;
  std::atomic<bool> wakePending_{false};
  std::atomic<bool> quitting_{false};
  bool busy_ = false;
};

}  // namespace nadavex
