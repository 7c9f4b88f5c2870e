/*
 * Keeps one process-wide set of the volumes being scanned, guarded by a mutex; a claim inserts its
 * key when constructed and erases it when destroyed.
 */
#include "scanner/scan_control.h"

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "util/error.h"

namespace velmor::scanner {

namespace {

std::mutex& running_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<std::string>& running() {
  static std::set<std::string> keys;
  return keys;
}

}  // namespace

VolumeScanClaim::VolumeScanClaim(const std::string& catalog_path, const std::string& uuid)
    : key_(catalog_path + '\n' + uuid) {
  std::lock_guard lock(running_mutex());
  // A constructor that throws runs no destructor, so a refused claim cannot erase the holder's
  // key.
  if (!running().insert(key_).second)
    throw Error(fmt::format("Scan already running for volume {}", uuid));
}

VolumeScanClaim::~VolumeScanClaim() {
  std::lock_guard lock(running_mutex());
  running().erase(key_);
}

}  // namespace velmor::scanner
