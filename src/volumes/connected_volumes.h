// The volumes mounted right now, keyed by volume UUID, as the volume list, the
// free-space query and the connection watcher read them. Answers come from a
// process-wide cache that is at most 1.2 s old; the cache's lock is held only
// to read or replace it, never while disks are listed. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "util/clock.h"
#include "volumes/volume_services.h"

namespace velmor::volumes {

struct ConnectedVolume {
  std::string signature;  // the volume UUID, equal to the map key
  std::string name;
  std::string filesystem;
  std::string mount_point;
  std::int64_t total_space = 0;
  std::int64_t available_space = 0;

  bool operator==(const ConnectedVolume&) const = default;
};

using ConnectedVolumeMap = std::unordered_map<std::string, ConnectedVolume>;

// The last complete map and the monotonic time it was completed at.
class ConnectedVolumeCache {
 public:
  static constexpr std::chrono::milliseconds kMaxAge{1200};

  std::optional<ConnectedVolumeMap> fresh(MonotonicClock::time_point now) const;
  void store(MonotonicClock::time_point completed, const ConnectedVolumeMap& map);

  // The one cache of the process.
  static ConnectedVolumeCache& process_wide();

 private:
  mutable std::mutex mutex_;
  std::optional<std::pair<MonotonicClock::time_point, ConnectedVolumeMap>> entry_;
  // Set when a copy failed while the lock was held; the cache is then bypassed.
  mutable bool untrusted_ = false;
};

// The connected volumes: optical disks left out, one entry per volume UUID
// (the later mount wins). Throws what the snapshot throws; a failed call
// leaves the cache as it was.
ConnectedVolumeMap enumerate_connected_volumes(
    const VolumeServices& services,
    ConnectedVolumeCache& cache = ConnectedVolumeCache::process_wide(),
    const MonotonicClock& clock = SteadyClock::instance());

// {"signature", "name", "filesystem", "mountPoint", "deviceTotalSpace",
// "deviceAvailableSpace"} in this order.
nlohmann::ordered_json to_json(const ConnectedVolume& volume);

}  // namespace velmor::volumes
