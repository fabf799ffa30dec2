// The workers' thread: a stop asked while the job runs, a job that ends by
// itself with its message, a stop after that, a restart, and the end of the
// owner without a stop.
#include "threads/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

namespace nadavex {
namespace {

using namespace std::chrono_literals;

// Until the job has returned; the test's own timeout ends a hang.
void WaitUntilEnded(const WorkerThread& worker) {
  while (worker.Running()) std::this_thread::sleep_for(1ms);
}

// Runs until stopped, unless `end` is released first: then it returns the
// device's loss as its message.
struct PollingJob {
  std::atomic<bool> started{false};
  std::atomic<bool> end{false};
  std::atomic<bool> sawStop{false};
  WorkerThread::Job Make() {
    return [this](const std::stop_token& stop) -> std::string {
      started = true;
      while (!stop.stop_requested()) {
        if (end) return "The microphone was lost.";
        std::this_thread::sleep_for(1ms);
      }
      sawStop = true;
      return "";
    };
  }
};

TEST(WorkerThread, AStopEndsTheRunningJobAndLeavesNoMessage) {
  WorkerThread worker;
  EXPECT_FALSE(worker.Held());
  worker.Stop();  // nothing held: nothing to do
  PollingJob job;
  worker.Start(job.Make());
  while (!job.started) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(worker.Running());
  EXPECT_FALSE(worker.StopRequested());
  worker.Stop();
  EXPECT_TRUE(job.sawStop);
  EXPECT_FALSE(worker.Held());
  EXPECT_FALSE(worker.Running());
  EXPECT_TRUE(worker.StopRequested());
  EXPECT_FALSE(worker.EndedByItself());
  EXPECT_EQ(worker.Message(), "");
}

TEST(WorkerThread, AJobThatEndsByItselfKeepsItsMessageThroughTheStopUntilTheNextStart) {
  WorkerThread worker;
  PollingJob job;
  worker.Start(job.Make());
  EXPECT_EQ(worker.Message(), "");  // not ended yet
  job.end = true;
  WaitUntilEnded(worker);
  // Ended but not joined: the owner still holds it and has asked nothing.
  EXPECT_TRUE(worker.Held());
  EXPECT_FALSE(worker.StopRequested());
  EXPECT_TRUE(worker.EndedByItself());
  EXPECT_EQ(worker.Message(), "The microphone was lost.");

  worker.Stop();
  EXPECT_FALSE(worker.Held());
  EXPECT_FALSE(job.sawStop);
  EXPECT_TRUE(worker.EndedByItself());
  EXPECT_EQ(worker.Message(), "The microphone was lost.");

  PollingJob next;
  worker.Start(next.Make());
  EXPECT_FALSE(worker.EndedByItself());
  EXPECT_FALSE(worker.StopRequested());
  EXPECT_EQ(worker.Message(), "");
  EXPECT_TRUE(worker.Running());
}

TEST(WorkerThread, AStartStopsTheJobStillRunningAndAnEndedOwnerStopsItsJob) {
  PollingJob first;
  PollingJob second;
  {
    WorkerThread worker;
    worker.Start(first.Make());
    worker.Start(second.Make());
    EXPECT_TRUE(first.sawStop);
    while (!second.started) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(second.sawStop);
  }
  EXPECT_TRUE(second.sawStop);
}

}  // namespace
}  // namespace nadavex
