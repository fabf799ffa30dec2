/*
 * Runs a job on its own thread and hands its result to the owner through a release store to
 * `ended_`, paired with the owner's acquire loads.
 */
#include "threads/worker_thread.h"

#include <utility>

namespace nadavex {

void WorkerThread::Start(Job job) {
  // Joining first ensures that no earlier thread can still write the plain fields reset below.
  Stop();
  ended_.store(false, std::memory_order_relaxed);
  byItself_ = false;
  message_.clear();
  thread_ = std::jthread([this, job = std::move(job)](const std::stop_token& stop) {
    std::string message = job(stop);
    byItself_ = !stop.stop_requested();
    message_ = std::move(message);
    ended_.store(true, std::memory_order_release);
  });
}

void WorkerThread::Join() {
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::EndedByItself() const {
  return ended_.load(std::memory_order_acquire) && byItself_;
}

std::string WorkerThread::Message() const {
  if (!ended_.load(std::memory_order_acquire)) return {};
  return message_;
}

}  // namespace nadavex
