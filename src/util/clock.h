// Injectable clocks, so that tests set and step time by hand: the monotonic
// clock behind throttles and caches (SteadyClock real, FakeClock for tests)
// and the wall clock behind every stored time (SystemClock real,
// FakeWallClock for tests). All are safe to read from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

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

class WallClock {
 public:
  using time_point = std::chrono::sys_time<std::chrono::nanoseconds>;
  virtual ~WallClock() = default;
  virtual time_point now() const = 0;
};

class SystemClock final : public WallClock {
 public:
  time_point now() const override {
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  }
  // The process-wide instance.
  static const SystemClock& instance() {
    static const SystemClock clock;
    return clock;
  }
};

// Starts at 2024-03-01T10:00:00+00:00; stands still until set or advanced.
class FakeWallClock final : public WallClock {
 public:
  time_point now() const override { return time_point(std::chrono::nanoseconds(ns_.load())); }
  void set(time_point t) { ns_ = t.time_since_epoch().count(); }
  void advance(std::chrono::nanoseconds d) { ns_ += d.count(); }

 private:
  std::atomic<std::int64_t> ns_{1'709'287'200'000'000'000};
};

}  // namespace velmor
