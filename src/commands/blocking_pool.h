// The pool of blocking worker threads on which the long commands and the
// background tasks run. A job never waits for a free thread while the pool is
// below its ceiling: a new thread starts when none is idle. submit() and
// wait_idle() may be called from any thread, but not wait_idle() from a job.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor::commands {

class BlockingPool {
 public:
  static constexpr std::size_t kMaxThreads = 64;

  // At most max_threads workers; one makes a queue that runs its jobs in order.
  explicit BlockingPool(std::size_t max_threads = kMaxThreads) : max_threads_(max_threads) {}
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;
  // Runs every queued job, then joins the threads.
  ~BlockingPool();

  // Queues a job. A job must catch its own exceptions; one that escapes is
  // swallowed so that the thread survives.
  void submit(std::function<void()> job);

  // Blocks until no job is queued or running.
  void wait_idle();

 private:
  void worker();

  std::mutex mu_;
  std::condition_variable work_cv_;
  std::condition_variable idle_cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  const std::size_t max_threads_;
  std::size_t idle_ = 0;
  std::size_t busy_ = 0;
  bool stopping_ = false;
};

}  // namespace velmor::commands
