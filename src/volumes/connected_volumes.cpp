#include "volumes/connected_volumes.h"

#include "util/text.h"
#include "volumes/volume_identity.h"

namespace velmor::volumes {

std::optional<ConnectedVolumeMap> ConnectedVolumeCache::fresh(
    MonotonicClock::time_point now) const {
  std::lock_guard lock(mutex_);
  if (untrusted_ || !entry_ || now - entry_->first >= kMaxAge) return std::nullopt;
  try {
    return entry_->second;
  } catch (...) {
    untrusted_ = true;
    throw;
  }
}

void ConnectedVolumeCache::store(MonotonicClock::time_point completed,
                                 const ConnectedVolumeMap& map) {
  std::lock_guard lock(mutex_);
  if (untrusted_) return;
  try {
    entry_.emplace(completed, map);
  } catch (...) {
    untrusted_ = true;
    entry_.reset();
    throw;
  }
}

ConnectedVolumeCache& ConnectedVolumeCache::process_wide() {
  static ConnectedVolumeCache cache;
  return cache;
}

ConnectedVolumeMap enumerate_connected_volumes(const VolumeServices& services,
                                               ConnectedVolumeCache& cache,
                                               const MonotonicClock& clock) {
  if (auto cached = cache.fresh(clock.now())) return std::move(*cached);

  ConnectedVolumeMap map;
  for (const auto& disk : services.snapshot().disks) {
    if (disk.optical) continue;
    ConnectedVolume v;
    v.filesystem = filesystem_name(disk.filesystem);
    v.signature = volume_uuid(signature_text(disk.serial, v.filesystem, disk.total_space));
    v.name = util::trim_unicode(disk.label);
    if (v.name.empty()) v.name = disk.mount_point;
    v.mount_point = disk.mount_point;
    v.total_space = clamp_to_int64(disk.total_space);
    v.available_space = clamp_to_int64(disk.available_space);
    map.insert_or_assign(v.signature, v);
  }
  cache.store(clock.now(), map);
  return map;
}

nlohmann::ordered_json to_json(const ConnectedVolume& v) {
  nlohmann::ordered_json j;
  j["signature"] = v.signature;
  j["name"] = v.name;
  j["filesystem"] = v.filesystem;
  j["mountPoint"] = v.mount_point;
  j["deviceTotalSpace"] = v.total_space;
  j["deviceAvailableSpace"] = v.available_space;
  return j;
}

}  // namespace velmor::volumes
