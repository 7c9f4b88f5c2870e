/*
 * Coordinates scans, imports, removals and writes on a catalog within one process. Claims are
 * scoped objects: the constructor waits until its work may start and records it, the destructor
 * takes the record out and wakes the waiters. All state sits in one registry behind a mutex and a
 * condition variable, keyed by catalog path. A removal also signals the scans in its way, then
 * waits until they and the imports have ended.
 */
#include "db/volume_work.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::db {

namespace {

struct CatalogWork {
  // Keyed by volume uuid; the flag is shared with the ScanClaim, which lets a removal signal that
  // scan.
  std::map<std::string, std::shared_ptr<std::atomic<ScanStop>>> scans;
  int imports = 0;
  int writes = 0;
  std::set<std::string> removing;
  bool resetting = false;
};

struct Registry {
  std::mutex mu;
  std::condition_variable changed;
  // A few entries a process at most; never erased, so references stay valid.
  std::map<std::string, CatalogWork> catalogs;
  std::function<void()> wait_hook;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Runs the hook with the mutex released, so the hook may itself create or end claims without
// deadlocking on it. State can change meanwhile, so conditions must be checked again afterwards.
void call_wait_hook(std::unique_lock<std::mutex>& lock) {
  auto hook = registry().wait_hook;
  if (!hook) return;
  lock.unlock();
  hook();
  lock.lock();
}

}  // namespace

ScanClaim::ScanClaim(const std::string& catalog_path, const std::string& uuid)
    : catalog_path_(catalog_path),
      uuid_(uuid),
      stop_(std::make_shared<std::atomic<ScanStop>>(ScanStop::kNone)) {
  auto& r = registry();
  std::unique_lock lock(r.mu);
  auto& work = r.catalogs[catalog_path_];
  r.changed.wait(lock, [&] { return !work.resetting && !work.removing.contains(uuid_); });
  // A failed emplace leaves the running scan's entry in place, and since a throwing constructor
  // runs no destructor, this claim does not erase it.
  if (!work.scans.emplace(uuid_, stop_).second)
    throw Error(fmt::format("Scan already running for volume {}", uuid_));
}

ScanClaim::~ScanClaim() {
  auto& r = registry();
  {
    std::lock_guard lock(r.mu);
    r.catalogs[catalog_path_].scans.erase(uuid_);
  }
  r.changed.notify_all();
}

std::string ScanClaim::stop_message() const {
  if (stop() == ScanStop::kCatalogReset) return "Scan stopped: the catalog is being reset";
  return fmt::format("Scan stopped: volume {} is being removed", uuid_);
}

ImportClaim::ImportClaim(const std::string& catalog_path) : catalog_path_(catalog_path) {
  auto& r = registry();
  std::unique_lock lock(r.mu);
  auto& work = r.catalogs[catalog_path_];
  r.changed.wait(lock, [&] { return !work.resetting && work.removing.empty(); });
  ++work.imports;
}

ImportClaim::~ImportClaim() {
  auto& r = registry();
  {
    std::lock_guard lock(r.mu);
    --r.catalogs[catalog_path_].imports;
  }
  r.changed.notify_all();
}

RemovalClaim::RemovalClaim(const std::string& catalog_path, std::optional<std::string> uuid)
    : catalog_path_(catalog_path), uuid_(std::move(uuid)) {
  auto& r = registry();
  std::unique_lock lock(r.mu);
  auto& work = r.catalogs[catalog_path_];
  r.changed.wait(lock,
                 [&] { return !work.resetting && (!uuid_ || !work.removing.contains(*uuid_)); });
  // Recorded before the second wait, so new scans of this volume and new imports hold back while
  // the running ones drain.
  if (uuid_) {
    work.removing.insert(*uuid_);
    if (auto it = work.scans.find(*uuid_); it != work.scans.end())
      it->second->store(ScanStop::kVolumeRemoved, std::memory_order_release);
  } else {
    work.resetting = true;
    for (auto& [scan_uuid, stop] : work.scans)
      stop->store(ScanStop::kCatalogReset, std::memory_order_release);
  }
  call_wait_hook(lock);
  // resetting is not tested here: a removal already recorded must be able to finish, because a
  // later reset waits for removing to become empty. Testing it would leave both waiting forever.
  r.changed.wait(lock, [&] {
    if (work.imports > 0) return false;
    if (uuid_) return !work.scans.contains(*uuid_);
    return work.scans.empty() && work.removing.empty();
  });
}

RemovalClaim::~RemovalClaim() {
  auto& r = registry();
  {
    std::lock_guard lock(r.mu);
    auto& work = r.catalogs[catalog_path_];
    if (uuid_) {
      work.removing.erase(*uuid_);
    } else {
      work.resetting = false;
    }
  }
  r.changed.notify_all();
}

WriteTurn::WriteTurn(const std::string& catalog_path) : catalog_path_(catalog_path) {
  std::lock_guard lock(registry().mu);
  // Raising a count can satisfy no waiter, so no notify is needed.
  ++registry().catalogs[catalog_path_].writes;
}

WriteTurn::~WriteTurn() {
  auto& r = registry();
  {
    std::lock_guard lock(r.mu);
    --r.catalogs[catalog_path_].writes;
  }
  r.changed.notify_all();
}

void let_writes_in(const std::string& catalog_path, std::chrono::milliseconds longest) {
  auto& r = registry();
  std::unique_lock lock(r.mu);
  auto& work = r.catalogs[catalog_path];
  // The result is dropped: after the timeout the caller goes on even with writes pending.
  r.changed.wait_for(lock, longest, [&] { return work.writes == 0; });
}

void set_removal_wait_hook(std::function<void()> hook) {
  std::lock_guard lock(registry().mu);
  registry().wait_hook = std::move(hook);
}

}  // namespace velmor::db
