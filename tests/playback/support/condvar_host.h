#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/audio_device.h"
#include "playback/host_services.h"

namespace nadavex::testing {

// A host without windows whose event pump sleeps on a condition variable
// until a device wakes it or a posted event is due, the way the window
// toolkit's pump sleeps until the next event. Posted events run on the
// thread that waits, inside WaitForEvents. A wake-up that comes early is
// kept for the next wait.
class CondVarHost : public HostServices {
 public:
  // With a nonzero `timeout` a wait gives up after it and sets timedOut.
  explicit CondVarHost(std::chrono::milliseconds timeout = std::chrono::milliseconds(0))
      : timeout_(timeout) {}
  CondVarHost(const CondVarHost&) = delete;
  CondVarHost& operator=(const CondVarHost&) = delete;
  ~CondVarHost() override {
    for (auto& timer : timers_) timer.join();
  }

  void ShowMessage(const std::string& text, const std::string& title) override {
    std::lock_guard lock(mutex_);
    messages.push_back(title + ": " + text);
  }
  void ShowBusyPointer() override {}
  void ShowArrowPointer() override {}
  void WaitForEvents() override {
    std::deque<std::function<void()>> due;
    {
      std::unique_lock lock(mutex_);
      auto ready = [this] { return woken_ || !posted_.empty(); };
      if (timeout_.count() > 0) {
        if (!wakeUp_.wait_for(lock, timeout_, ready)) timedOut = true;
      } else {
        wakeUp_.wait(lock, ready);
      }
      woken_ = false;
      due.swap(posted_);
      ++waits;
    }
    for (auto& action : due) action();
  }
  bool IsQuitting() const override { return quitting || timedOut; }

  // Called by the device, from its own thread.
  void Wake() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    wakeUp_.notify_one();
  }
  WakeCallback Waker() {
    return [this] { Wake(); };
  }
  // Runs `action` inside the first wait after `delay` has passed.
  void Post(std::chrono::milliseconds delay, std::function<void()> action) {
    timers_.emplace_back([this, delay, action = std::move(action)]() mutable {
      std::this_thread::sleep_for(delay);
      {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(action));
      }
      wakeUp_.notify_one();
    });
  }

  std::vector<std::string> messages;
  int waits = 0;
  std::atomic<bool> quitting{false};
  std::atomic<bool> timedOut{false};

 private:
  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::condition_variable wakeUp_;
  bool woken_ = false;
  std::deque<std::function<void()>> posted_;
  std::vector<std::thread> timers_;
};

}  // namespace nadavex::testing
