// One complete scan of one registered volume: the checks that may refuse it,
// the scans row, the walk with its catalog writes and completion on a
// connection of its own, the final progress event and the ScanResult.
// Called on a worker thread; any number of runs may go on at once, of
// different volumes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "db/catalog.h"
#include "ports/event_sink.h"
#include "scanner/scan_records.h"
#include "util/clock.h"
#include "volumes/volume_services.h"

namespace velmor::scanner {

// Where the time of a scan went; filled when asked for (benchmarks).
struct ScanTimings {
  std::chrono::nanoseconds walk{0};        // listing and metadata, bookkeeping
  std::chrono::nanoseconds writes{0};      // folder and file rows, commits
  std::chrono::nanoseconds completion{0};  // missing marks to the last COMMIT
};

// What a scan uses of the application: the catalog, the event port, the
// shared cancel epoch (AppState::scan_epoch) and the mounted disks.
struct ScanEnvironment {
  db::Catalog catalog;
  ports::EventSink& events;
  std::atomic<std::uint64_t>& scan_epoch;
  const volumes::VolumeServices& volumes;
  const MonotonicClock& clock = SteadyClock::instance();
  // The time stamps of the scan's rows.
  const WallClock& wall_clock = SystemClock::instance();
  // false: every row is rewritten even when unchanged.
  bool skip_unchanged = true;
  // false: a first scan into an empty catalog keeps the indexes as it writes.
  bool defer_indexes = true;
  // The least log a commit cycle may write (tests make it small).
  std::int64_t cycle_log_bytes = 24 << 20;
  ScanTimings* timings = nullptr;
};

ScanResult run_volume_scan(const ScanEnvironment& env, const ScanVolumeRequest& request);

}  // namespace velmor::scanner
