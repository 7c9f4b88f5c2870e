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

// The bytes a scan is expected to meet: for a re-scan the volume's total size
// from its previous scan, else (and when that was empty) the space in use on
// the disk at the scan's start; 0 when neither is known. A disk whose
// available space is unknown (0) counts as full.
std::int64_t expected_scan_bytes(std::optional<std::int64_t> previous_total_size,
                                 std::int64_t disk_total_space, std::int64_t disk_available_space);

// Percent of expected_bytes covered by scanned_bytes, kept within 0..99;
// absent when expected_bytes is 0 or less.
std::optional<float> estimate_progress(std::uint64_t scanned_bytes, std::int64_t expected_bytes);

// Sends the event; a failure of the sink becomes the line
// "Cannot emit scan progress event: {}" on standard error.
void emit_scan_progress(ports::EventSink& events, const ScanProgressPayload& payload);

inline constexpr const char* kScanCancelledMessage = "Scan cancelled";

class ProgressTicker {
 public:
  ProgressTicker(const MonotonicClock& clock, ports::EventSink& events,
                 const std::atomic<std::uint64_t>& scan_epoch, std::uint64_t started_epoch,
                 const std::string& volume_uuid, std::int64_t scan_id, std::int64_t expected_bytes);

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
  std::int64_t expected_bytes_;
  MonotonicClock::time_point last_emit_{};
};

}  // namespace velmor::scanner
