/*
 * Workers share one queue, with the counters and the stop flag guarded by mu_. submit adds a
 * thread only when queued jobs outnumber idle workers. On destruction the workers drain the queue
 * before they exit.
 */
#include "commands/blocking_pool.h"

namespace velmor::commands {

BlockingPool::~BlockingPool() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  work_cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void BlockingPool::submit(std::function<void()> job) {
  std::lock_guard lock(mu_);
  queue_.push_back(std::move(job));
  // A notified worker counts as idle until it wakes, so the whole queue is compared: one idle
  // worker and two queued jobs give 1 < 2, a new thread.
  if (idle_ < queue_.size() && threads_.size() < max_threads_) {
    threads_.emplace_back([this] { worker(); });
  } else {
    work_cv_.notify_one();
  }
}

void BlockingPool::wait_idle() {
  std::unique_lock lock(mu_);
  idle_cv_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

void BlockingPool::worker() {
  std::unique_lock lock(mu_);
  for (;;) {
    ++idle_;
    work_cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping, nothing left
    auto job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    try {
      job();
    } catch (...) {
    }
    // Destroys the job's captures outside the lock and before busy_ drops, so wait_idle returns
    // only once they are gone.
    job = nullptr;
    lock.lock();
    --busy_;
    if (queue_.empty() && busy_ == 0) idle_cv_.notify_all();
  }
}

}  // namespace velmor::commands
