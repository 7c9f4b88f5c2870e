// Who works on which volume of a catalog file in this process: scans, imports,
// volume deletions, resets and the user's writes. A deletion or a reset stops the scans it would
// pull rows from under and waits for them and for every import to end; scans
// and imports that start meanwhile wait until it is done, so none ever writes
// for a volume that is gone. Process-wide, keyed by the catalog's path; claims
// may be taken and released on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmor::db {

// Why a running scan is asked to stop.
enum class ScanStop { kNone, kVolumeRemoved, kCatalogReset };

// Held by a scan of one volume for its whole run.
class ScanClaim {
 public:
  // Waits while the volume is being deleted or the catalog reset; throws
  // "Scan already running for volume {uuid}" while another scan of the same
  // catalog and volume holds a claim.
  ScanClaim(const std::string& catalog_path, const std::string& uuid);
  ~ScanClaim();
  ScanClaim(const ScanClaim&) = delete;
  ScanClaim& operator=(const ScanClaim&) = delete;

  // Set once a deletion of the volume or a reset waits for this scan.
  ScanStop stop() const { return stop_->load(std::memory_order_acquire); }
  // The words a scan stopped for that reason fails with.
  std::string stop_message() const;
  const std::string& catalog_path() const { return catalog_path_; }

 private:
  std::string catalog_path_;
  std::string uuid_;
  std::shared_ptr<std::atomic<ScanStop>> stop_;
};

// Held by an import for its whole run.
class ImportClaim {
 public:
  // Waits while a volume of the catalog is being deleted or the catalog reset.
  explicit ImportClaim(const std::string& catalog_path);
  ~ImportClaim();
  ImportClaim(const ImportClaim&) = delete;
  ImportClaim& operator=(const ImportClaim&) = delete;

 private:
  std::string catalog_path_;
};

// Held by the deletion of one volume (a uuid) or by a reset (none). Taking it
// waits for a removal of the same scope, asks the scans it covers to stop and
// waits until they and every import have ended.
class RemovalClaim {
 public:
  RemovalClaim(const std::string& catalog_path, std::optional<std::string> uuid);
  ~RemovalClaim();
  RemovalClaim(const RemovalClaim&) = delete;
  RemovalClaim& operator=(const RemovalClaim&) = delete;

 private:
  std::string catalog_path_;
  std::optional<std::string> uuid_;
};

// Held by a user's write while it runs. A scan holds the write lock but for
// a moment between its transactions, too short for a busy time-out to catch:
// there it lets such writes in first (let_writes_in).
class WriteTurn {
 public:
  explicit WriteTurn(const std::string& catalog_path);
  ~WriteTurn();
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;

 private:
  std::string catalog_path_;
};

// Called by a scan between two of its transactions: returns once no write
// holds a turn, or after `longest` at most.
void let_writes_in(const std::string& catalog_path, std::chrono::milliseconds longest);

// Tests: called (without any lock held) each time a removal has asked its
// scans to stop and starts waiting for them and the imports.
void set_removal_wait_hook(std::function<void()> hook);

}  // namespace velmor::db
