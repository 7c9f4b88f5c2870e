// Injectable clocks: the monotonic clock behind throttles and caches, so that
// tests can step time by hand. SteadyClock is the real one; FakeClock is for
// tests. Both are safe to read from any thread.
#pragma once

#include <atomic>
#include <chrono>

namespace velmor {

class MonotonicClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~MonotonicClock() = default;
  virtual time_point now() const = 0;
};

class SteadyClock final : public MonotonicClock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
  // The process-wide instance.
  static const SteadyClock& instance() {
    static const SteadyClock clock;
    return clock;
  }
};

class FakeClock final : public MonotonicClock {
 public:
  time_point now() const override { return time_point(std::chrono::nanoseconds(ns_.load())); }
  void advance(std::chrono::nanoseconds d) { ns_ += d.count(); }

 private:
  std::atomic<std::int64_t> ns_{1'000'000'000};
};

}  // namespace velmor
