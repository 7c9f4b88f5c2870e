// Progress of a running scan: the estimate, the emission of "scan://progress"
// (a failure is printed, never raised) and the throttled tick that the walk
// calls after every classified entry, which is also where a cancel is seen.
// A ProgressTicker belongs to the scan's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ports/event_sink.h"
#include "scanner/scan_control.h"
#include "scanner/scan_records.h"
#include "util/clock.h"

namespace velmor::scanner {

// Percent of device_total_space covered by scanned_bytes, kept within 0..99;
// absent for a total of 0 or less.
std::optional<float> estimate_progress(std::uint64_t scanned_bytes,
                                       std::int64_t device_total_space);

// Sends the event; a failure of the sink becomes the line
// "Cannot emit scan progress event: {}" on standard error.
void emit_scan_progress(ports::EventSink& events, const ScanProgressPayload& payload);

inline constexpr const char* kScanCancelledMessage = "Scan cancelled";

class ProgressTicker {
 public:
  ProgressTicker(const MonotonicClock& clock, ports::EventSink& events,
                 const std::atomic<std::uint64_t>& scan_epoch, std::uint64_t started_epoch,
                 const std::string& volume_uuid, std::int64_t scan_id,
                 std::int64_t device_total_space);

  // Takes the first clock reading; called when the walk begins.
  void start() { last_emit_ = clock_.now(); }
  // More than 250 ms after the last emission: throws "Scan cancelled" when
  // cancelled, otherwise emits a "running" event.
  void tick(const ScanCounters& counters, std::string_view current_path) {
    if (clock_.now() - last_emit_ > kInterval) due(counters, current_path);
  }

 private:
  // 251 ms or more in whole milliseconds.
  static constexpr auto kInterval = std::chrono::milliseconds(251) - std::chrono::nanoseconds(1);
  void due(const ScanCounters& counters, std::string_view current_path);

  const MonotonicClock& clock_;
  ports::EventSink& events_;
  const std::atomic<std::uint64_t>& scan_epoch_;
  std::uint64_t started_epoch_;
  const std::string& volume_uuid_;
  std::int64_t scan_id_;
  std::int64_t device_total_space_;
  MonotonicClock::time_point last_emit_{};
};

}  // namespace velmor::scanner
