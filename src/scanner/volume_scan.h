// One complete scan of one registered volume: the checks that may refuse it,
// the scans row, the walk with its catalog writes and completion on a
// connection of its own, the final progress event and the ScanResult.
// Called on a worker thread; any number of runs may go on at once, of
// different volumes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/catalog.h"
#include "scanner/scan_control.h"
#include "scanner/scan_records.h"
#include "state/event_sink.h"
#include "util/clock.h"

namespace velmor::scanner {

// Where the time of a scan went; filled when asked for (benchmarks).
struct ScanTimings {
  std::chrono::nanoseconds walk{0};        // listing and metadata, bookkeeping
  std::chrono::nanoseconds writes{0};      // folder and file rows, commits
  std::chrono::nanoseconds completion{0};  // missing marks to the last COMMIT
};

// The signature of the volume mounted at a root path; throws the
// identification's error when there is none.
using IdentifySignature = std::function<std::string(const std::string& root_path)>;

struct ScanEnvironment {
  db::Catalog catalog;
  state::EventSink& events;
  ScanControl& control;
  IdentifySignature identify_signature;
  const MonotonicClock& clock = SteadyClock::instance();
  // false: every row is rewritten even when unchanged.
  bool skip_unchanged = true;
  ScanTimings* timings = nullptr;
};

ScanResult run_volume_scan(const ScanEnvironment& env, const ScanVolumeRequest& request);

}  // namespace velmor::scanner
