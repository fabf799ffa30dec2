// One job on a thread of its own, for an owner that starts it, may ask it to
// stop, waits for it, and learns whether it ended by itself (its device went,
// its data ran out) and with what message.
#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace nadavex {

// The owner calls everything from one thread; the job sees only its stop
// token. A job that ends by itself stays ended (Running() false) until the
// owner joins it with Stop() or Join(), or starts the next one.
class WorkerThread {
 public:
  // Runs on the thread until it sees `stop` requested or ends by itself.
  // Returns why it ended by itself, as a sentence for the user, or "".
  using Job = std::function<std::string(const std::stop_token& stop)>;

  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Stops the job and waits for it.
  ~WorkerThread() { Stop(); }

  // Stops and joins a job still held, then starts `job`.
  void Start(Job job);
  // Asks the job to stop and returns at once.
  void RequestStop() { thread_.request_stop(); }
  // Waits for the job to return; nothing when none is held.
  void Join();
  void Stop() {
    RequestStop();
    Join();
  }

  // From Start until the job is joined, whether or not it has returned.
  bool Held() const { return thread_.joinable(); }
  // Held and the job has not returned yet.
  bool Running() const { return Held() && !ended_.load(std::memory_order_acquire); }
  // A stop was asked of the last job started; kept after the join until the
  // next Start.
  bool StopRequested() const { return thread_.get_stop_token().stop_requested(); }
  // The job returned before any stop was asked of it; kept after the join
  // until the next Start.
  bool EndedByItself() const;
  // What the job returned, once it returned; "" before. Kept after the join
  // until the next Start.
  std::string Message() const;

 private:
  std::jthread thread_;
  std::atomic<bool> ended_{false};
  // Written by the thread before `ended_`, read by the owner after it.
  bool byItself_ = false;
  std::string message_;
};

}  // namespace nadavex
