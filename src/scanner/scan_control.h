// Scan cancellation and the one-scan-per-volume rule. Cancelling is an
// epoch: cancel_scans increments the application's counter, and a scan stops
// at its next progress tick once the counter differs from the value it
// started with, so a cancel never reaches a later scan. A volume of a catalog
// is scanned by one run at a time in the process. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "db/volume_work.h"

namespace velmor::scanner {

// What cancel_scan does: stops every scan running now.
inline void cancel_scans(std::atomic<std::uint64_t>& scan_epoch) {
  scan_epoch.fetch_add(1, std::memory_order_acq_rel);
}

// Marks a volume as being scanned until destroyed; a deletion of the volume
// or a reset asks it to stop (db/volume_work.h).
using VolumeScanClaim = db::ScanClaim;

}  // namespace velmor::scanner
