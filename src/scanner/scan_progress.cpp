/*
 * Turns the running counters of a scan into throttled progress events. The expected size is worked
 * out first and handed to the ticker, which derives a percentage from it at each emission. The
 * same due tick compares the epoch with its starting value and ends the scan by exception.
 */
#include "scanner/scan_progress.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::scanner {

std::int64_t expected_scan_bytes(std::optional<std::int64_t> previous_total_size,
                                 std::int64_t disk_total_space, std::int64_t disk_available_space) {
  if (previous_total_size && *previous_total_size > 0) return *previous_total_size;
  if (disk_total_space <= 0 || disk_available_space < 0) return 0;
  // More available than total space, such as 2000 of 1000, gives 0 and therefore no estimate.
  return std::max<std::int64_t>(disk_total_space - disk_available_space, 0);
}

std::optional<float> estimate_progress(std::uint64_t scanned_bytes, std::int64_t expected_bytes) {
  if (expected_bytes <= 0) return std::nullopt;
  double p = static_cast<double>(scanned_bytes) / static_cast<double>(expected_bytes) * 100.0;
  // A scan may meet more than expected: 500 of 200 bytes is 250 percent and is reported as 99.
  p = std::clamp(p, 0.0, 99.0);
  return static_cast<float>(p);
}

void emit_scan_progress(ports::EventSink& events, const ScanProgressPayload& payload) {
  try {
    events.emit(kScanProgressEvent, to_json(payload));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n",
                 fmt::format("Cannot emit scan progress event: {}", e.what()).c_str());
  }
}

// The clock, sink, epoch counter and uuid are kept by reference and must outlive the ticker.
ProgressTicker::ProgressTicker(const MonotonicClock& clock, ports::EventSink& events,
                               const std::atomic<std::uint64_t>& scan_epoch,
                               std::uint64_t started_epoch, const std::string& volume_uuid,
                               std::int64_t scan_id, std::int64_t expected_bytes)
    : clock_(clock),
      events_(events),
      scan_epoch_(scan_epoch),
      started_epoch_(started_epoch),
      volume_uuid_(volume_uuid),
      scan_id_(scan_id),
      expected_bytes_(expected_bytes) {}

void ProgressTicker::due(const ScanCounters& counters, std::string_view current_path) {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - last_emit_);
  if (elapsed.count() <= 250) return;
  // Checked before the payload is built, so a cancelled scan sends no further running event from
  // here.
  if (scan_epoch_.load(std::memory_order_acquire) != started_epoch_)
    throw Error(kScanCancelledMessage);
  ScanProgressPayload payload;
  payload.volume_uuid = volume_uuid_;
  payload.scan_id = scan_id_;
  payload.phase = "running";
  payload.scanned_files = counters.files;
  payload.scanned_folders = counters.folders;
  payload.scanned_bytes = counters.bytes;
  payload.estimated_progress = estimate_progress(counters.bytes, expected_bytes_);
  payload.current_path = std::string(current_path);
  emit_scan_progress(events_, payload);
  // The clock is read again after the emission, so time spent in the sink does not shorten the
  // next interval.
  last_emit_ = clock_.now();
}

}  // namespace velmor::scanner
