// The application-wide scan control: a cancel epoch that cancel_scan
// increments (a scan stops at its next progress tick once the epoch differs
// from the one it started in) and the set of volumes being scanned, so that a
// volume is never scanned twice at once. One instance per application; every
// member is safe to call from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace velmor::scanner {

class ScanControl {
 public:
  // Marks a running volume until destroyed.
  class Claim {
   public:
    Claim(ScanControl* control, std::string uuid) : control_(control), uuid_(std::move(uuid)) {}
    Claim(Claim&& other) noexcept : control_(other.control_), uuid_(std::move(other.uuid_)) {
      other.control_ = nullptr;
    }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    Claim& operator=(Claim&&) = delete;
    ~Claim();

   private:
    ScanControl* control_;
    std::string uuid_;
  };

  std::uint64_t epoch() const { return epoch_.load(std::memory_order_acquire); }
  // Cancels every scan running now; scans started later are not affected.
  void cancel_all() { epoch_.fetch_add(1, std::memory_order_acq_rel); }
  bool cancelled_since(std::uint64_t started_epoch) const { return epoch() != started_epoch; }

  // Throws "Scan already running for volume {uuid}" when a claim on uuid is alive.
  Claim claim_volume(const std::string& uuid);

 private:
  std::atomic<std::uint64_t> epoch_{0};
  std::mutex mutex_;
  std::set<std::string> running_;
};

}  // namespace velmor::scanner
