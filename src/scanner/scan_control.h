// Scan cancellation and the one-scan-per-volume rule. Cancelling is an
// epoch: cancel_scans increments the application's counter, and a scan stops
// at its next progress tick once the counter differs from the value it
// started with, so a cancel never reaches a later scan. A volume of a catalog
// is scanned by one run at a time in the process. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace velmor::scanner {

// What cancel_scan does: stops every scan running now.
inline void cancel_scans(std::atomic<std::uint64_t>& scan_epoch) {
  scan_epoch.fetch_add(1, std::memory_order_acq_rel);
}

// Marks a volume as being scanned until destroyed.
class VolumeScanClaim {
 public:
  // Throws "Scan already running for volume {uuid}" while another claim on
  // the same catalog and volume is alive.
  VolumeScanClaim(const std::string& catalog_path, const std::string& uuid);
  ~VolumeScanClaim();
  VolumeScanClaim(const VolumeScanClaim&) = delete;
  VolumeScanClaim& operator=(const VolumeScanClaim&) = delete;

 private:
  std::string key_;
};

}  // namespace velmor::scanner
